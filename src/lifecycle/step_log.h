#pragma once
// The step logger: every logged step becomes a tape line on rows 6 and 7, a
// line of the history ring and, while switched on, a line of the log file
// and of the printer. A failed write switches its output off, shows its
// message for about two seconds and is itself logged.

#include <cstdint>
#include <string_view>

#include "devices/device_services.h"
#include "engine/step_logger.h"

namespace lifecycle {

// The log file in the current directory: the program name + ".FIL", closed by
// a character 0 as the file services expect.
inline constexpr std::string_view LOG_FILE_NAME{"TALLYPOP.FIL\0", 13};

inline constexpr int16_t TAPE_FIRST_ROW = 6;
inline constexpr int16_t TAPE_LAST_ROW = 7;
inline constexpr int16_t TAPE_COL = 42;
inline constexpr int16_t TAPE_ATTR = 15;
inline constexpr int16_t LOG_MESSAGE_TICKS = 36;

// Kept across activations: the first two lines of the program's life fill
// rows 6 and 7, every later line scrolls.
struct TapeState {
  int16_t TapeRow = 0;    // row of the next tape line: 0 at start, then 6 or 7
  int16_t TapeLines = 0;  // tape lines written, at most 3
  int16_t LogStatus = 0;  // not 0: a log error message is on the display line
};

class StepLog : public engine::StepLogger {
 public:
  explicit StepLog(devices::DeviceServices& devices, std::string_view logFileName = LOG_FILE_NAME)
      : devices_(devices), logFileName_(logFileName) {}

  void LogStep(engine::CalcState& s, engine::ShortText& tapeOperator) override;
  void ScrollHistory(engine::CalcState& s) override;
  void CloseLogFile(engine::CalcState& s) override;

  const TapeState& tape() const { return tape_; }

 private:
  // Each returns false when its output failed and was switched off.
  bool WriteToFile(engine::CalcState& s, std::string_view line);
  bool WriteToPrinter(engine::CalcState& s, std::string_view line);
  void ReportFailure(engine::CalcState& s, std::string_view message);

  devices::DeviceServices& devices_;
  std::string_view logFileName_;
  TapeState tape_;
};

}  // namespace lifecycle
