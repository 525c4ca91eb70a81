#include "lifecycle/step_log.h"

#include <string>

#include "devices/device_status.h"
#include "engine/window_fields.h"
#include "lifecycle/history_log.h"
#include "lifecycle/log_messages.h"
#include "lifecycle/tape_line.h"

namespace lifecycle {

namespace {

constexpr int16_t PAGE = 0;
constexpr int16_t APPEND = 1;
constexpr int16_t CREATE = 0;
constexpr int16_t LPT1 = 1;
constexpr int16_t SCROLL_UP = 1;
constexpr int16_t BLANK = ' ';

// The markers of "Clear Entry" and "CLear all": a repeat of either is shown
// on the tape but recorded no further.
constexpr std::string_view REPEAT_MARKERS[] = {"try", "all"};

bool IsRepeatedClear(const engine::Line29& newest, const engine::Line29& line) {
  for (std::string_view marker : REPEAT_MARKERS)
    if (LineView(newest).find(marker) != std::string_view::npos &&
        LineView(line).find(marker) != std::string_view::npos)
      return true;
  return false;
}

}  // namespace

void StepLog::LogStep(engine::CalcState& s, engine::ShortText& tapeOperator) {
  devices::ScreenServices& screen = devices_.screen();
  // A failed output is switched off and its message logged by one more pass;
  // with two outputs there are at most two such passes.
  for (;;) {
    std::string display(engine::DISPLAY_WIDTH, ' ');
    screen.ReadScreenText(display, PAGE, engine::DISPLAY_ROW, engine::DISPLAY_COL,
                          engine::DISPLAY_WIDTH);
    ReduceOperator(tapeOperator);
    const engine::Line29 line = MakeTapeLine(tapeOperator.view(), display);

    if (tape_.TapeRow == 0) tape_.TapeRow = engine::TAPE_UPPER_ROW;
    // Counted up to 3 only, so a long run of repeated lines cannot overflow it.
    if (tape_.TapeLines < 3) ++tape_.TapeLines;
    if (tape_.TapeLines >= 3)
      screen.ScrollRegion(PAGE, engine::TAPE_LOWER_ROW, engine::TAPE_COL, engine::LINE_WIDTH, 1,
                          SCROLL_UP, 1, BLANK, engine::TAPE_ATTR);
    screen.PrintText(LineView(line), PAGE, tape_.TapeRow, engine::TAPE_COL, engine::TAPE_ATTR);

    if (s.HistoryCount > 0 && IsRepeatedClear(s.HistoryLog[s.HistoryCount], line)) return;
    AddHistoryLine(s, line);
    tape_.TapeRow = engine::TAPE_LOWER_ROW;

    if (tape_.LogStatus != 0) {
      screen.PrintText(s.DisplayField.view().substr(0, engine::DISPLAY_WIDTH), PAGE,
                       engine::DISPLAY_ROW, engine::DISPLAY_COL, engine::NORMAL_ATTR);
      tape_.LogStatus = 0;
    }
    // A failed file write does not keep the line from the printer: each
    // output that is on gets it before the message is logged.
    const bool filed = !s.FileLog || WriteToFile(s, LineView(line));
    const bool printed = !s.PrinterLog || WriteToPrinter(s, LineView(line));
    if (filed && printed) return;
  }
}

bool StepLog::WriteToFile(engine::CalcState& s, std::string_view line) {
  devices::FileServices& files = devices_.files();
  int16_t status = 0;
  files.WriteLine(logFileName_, line, APPEND, status);
  // A missing file is created; a failure to create it is a failure like any
  // other, so file logging never stays on while nothing is written.
  if (status == devices::STATUS_FILE_NOT_FOUND) files.WriteLine(logFileName_, line, CREATE, status);
  if (status == devices::STATUS_OK) return true;
  tape_.LogStatus = status;
  s.FileLog = false;
  int16_t closeStatus = 0;
  files.CloseLineOutput(closeStatus);
  ReportFailure(s, FileErrorMessage(status, s.ErrorWord.view()));
  return false;
}

bool StepLog::WriteToPrinter(engine::CalcState& s, std::string_view line) {
  int16_t sent = 0;
  int16_t status = 0;
  devices_.files().PrinterWrite(LPT1, std::string(line) + "\r\n", sent, status);
  if (status == 0) return true;
  tape_.LogStatus = status;
  s.PrinterLog = false;
  ReportFailure(s, PrinterErrorMessage(status));
  return false;
}

void StepLog::ReportFailure(engine::CalcState& s, std::string_view message) {
  engine::Calculator c{s, devices_, *this};
  engine::ShowStatusLine(c);
  devices_.screen().PrintText(message, PAGE, engine::DISPLAY_ROW, engine::DISPLAY_COL,
                              engine::ERROR_ATTR);
  devices_.tone().Beep();
  devices_.tone().WaitTicks(LOG_MESSAGE_TICKS);
}

void StepLog::ScrollHistory(engine::CalcState& s) {
  lifecycle::ScrollHistory(s, devices_.screen());
}

void StepLog::CloseLogFile(engine::CalcState&) {
  int16_t status = 0;
  devices_.files().CloseLineOutput(status);
}

}  // namespace lifecycle
