// One activation after another: wake, save the interrupted screen, open the
// window, run the key loop, close the window and give everything back.
#include "calcmod/number_text.h"
#include "engine/handle_key.h"
#include "engine/key_codes.h"
#include "engine/key_highlight.h"
#include "engine/keypad_input.h"
#include "engine/window_fields.h"
#include "lifecycle/tallypop.h"
#include "pc/bios/bios.h"

namespace lifecycle {

namespace {

constexpr int16_t HOT_KEY_STATUS_DOS_BUSY = 1;
constexpr int16_t HOT_KEY_STATUS_NOT_LOADED = 2;
constexpr int16_t SAVED_TEXT_CHARS = 29;
constexpr int16_t KEYPAD_COL = 34;

// The 80-column text modes: 2 and 3 on a colour adapter, 7 on a monochrome one.
bool TextMode(int16_t mode) {
  return mode == 2 || mode == 3 || mode == 7;
}

}  // namespace

// Returns only when the window can be opened: the status allows it, the host's screen is text that
// fits the copy, and CalcVideoMode and the host's cursor are recorded. An unsuitable screen sends
// the loop back to sleep; a fatal status ends the program here.
void Tallypop::SleepUntilHotKey() {
  OuterState& o = state_.outer;
  engine::CalcState& s = state_.calc;
  for (;;) {
    kernel_.GoToSleep(o.HostVideoMode, o.WakeReason, o.CallStatus);
    devices_.input().MouseReset(o.MousePresent, o.MouseButtonCount);
    s.PasteText.clear();
    s.HostPasteText.clear();
    s.DosBusy = false;
    // A busy DOS does not prevent the pop-up; it is only noted in DosBusy. Any other status but 0
    // is fatal.
    if (o.CallStatus == HOT_KEY_STATUS_DOS_BUSY) {
      s.DosBusy = true;
    } else if (o.CallStatus != 0) {
      // Each screen cell is a character and an attribute, so 4000 bytes are 2000 cells.
      BlankScreen(int16_t(o.ScreenBytes / 2));
      Message(2, o.CallStatus == HOT_KEY_STATUS_NOT_LOADED
                     ? std::string("Not Enough Memory.  Program not loaded.")
                     : std::string(PROGRAM_NAME) + " Error" +
                           calcmod::NumberToText(double(o.CallStatus)) + " - Program Terminated!");
      CursorBelowMessages(2);
      devices_.tone().Beep();
      End(EXIT_STOPPED);
    }
    ChooseScreenImage();
    // Not over graphics or 40 columns, nor over a text page larger than the
    // copy of the host screen can hold.
    if (!TextMode(o.HostVideoMode) || o.ScreenBytes > MAX_SCREEN_BYTES) continue;
    const bool mono = o.VideoSegment == devices::MONO_SEGMENT;
    // The host's mode is kept when it agrees with the segment in use. Otherwise the segment
    // decides: mode 7 over a colour segment becomes 3, and mode 3 over the monochrome one becomes
    // 7. ReturnToHost compares the two modes to know whether to switch back.
    if ((o.HostVideoMode == 7 && mono) || (o.HostVideoMode != 7 && !mono)) {
      o.CalcVideoMode = o.HostVideoMode;
    } else {
      o.CalcVideoMode = mono ? 7 : 3;
      kernel_.SetVideoMode(o.CalcVideoMode);
    }
    ReadHostCursor();
    return;
  }
}

void Tallypop::ReadHostCursor() {
  OuterState& o = state_.outer;
  const uint8_t start = machine_.bios().dataArea().byte(pc::bda::CURSOR_START);
  o.HostCursorStart = int16_t(start & 0x1F);
  o.HostCursorEnd = int16_t(machine_.bios().dataArea().byte(pc::bda::CURSOR_END));
  o.HostCursorVisible = (start & 0x20) ? 0 : 1;
  devices_.screen().SetCursor(0, 0, 0, 0, o.HostCursorStart, o.HostCursorEnd);
}

// Has no exit of its own: the program ends inside RemoveProgram. When the kernel refuses the
// removal, that call returns and the next pass opens the window again over the same host screen.
void Tallypop::PopUpCycle() {
  OuterState& o = state_.outer;
  engine::CalcState& s = state_.calc;
  devices::ScreenServices& screen = devices_.screen();
  for (;;) {
    devices_.input().MouseHide();
    s.SleepRequest = false;
    s.RemoveRequest = false;
    // This copy and the three strips must be taken before OpenWindow draws over the host's screen;
    // ReturnToHost and RemoveProgram put the copy back.
    screen.CopyBlock(o.VideoSegment, 0, uint16_t(o.ScreenBytes), segmentAt(HOST_SCREEN_PARA), 0);
    screen.SaveRect(o.ScreenColumns, 1, 41, o.ScreenRows, o.ScreenColumns,
                    segmentAt(HOST_STRIP41_PARA), 0);
    screen.SaveRect(o.ScreenColumns, 1, 42, o.ScreenRows, o.ScreenColumns,
                    segmentAt(HOST_STRIP42_PARA), 0);
    screen.SaveRect(o.ScreenColumns, 1, 59, o.ScreenRows, o.ScreenColumns,
                    segmentAt(HOST_STRIP59_PARA), 0);
    devices_.input().KeyRepeatInstall(4, 1, 1, 0);
    OpenWindow();

    engine::ShowStatusLine(calculator_);
    // The status and tape texts are those read off the window when it last closed, since the
    // window's picture does not hold them.
    screen.PrintText(o.SavedStatusText.view(), 0, 4, 42, 10);
    screen.PrintText(s.DisplayField.view(), 0, 3, 12, 14);
    screen.PrintText(s.TableLine.view(), 0, 9, 42, 14);
    screen.PrintText(o.SavedHistoryUpper.view(), 0, engine::TAPE_UPPER_ROW, engine::TAPE_COL,
                     engine::TAPE_ATTR);
    screen.PrintText(o.SavedHistoryLower.view(), 0, engine::TAPE_LOWER_ROW, engine::TAPE_COL,
                     engine::TAPE_ATTR);

    // With no key yet, the equals key is the one marked. Its toggle takes the old CursorRow, so
    // the cursor is moved to row 23 only afterwards.
    if (s.KeyCode == 0 || s.KeyCode == engine::EQUALS_KEY) {
      engine::ToggleTallKey(keypadIo_, o.VideoSegment, s.CursorRow);
      s.CursorCol = KEYPAD_COL;
      s.CursorRow = 23;
    } else {
      engine::ToggleKeyHighlight(keypadIo_, s.CursorRow, s.CursorCol, o.VideoSegment);
    }

    while (!s.SleepRequest && !s.RemoveRequest) {
      engine::KeypadInput(keypadIo_, state_.keypad, s, o.VideoSegment);
      // A request raised while waiting for input leaves at once, and HandleKey does not see that
      // key. The key code and position set here are what the next opening uses for its highlight.
      if (s.SleepRequest) {
        s.KeyCode = engine::LEAVE_KEY;
        s.CursorRow = 9;
        s.CursorCol = KEYPAD_COL;
        break;
      }
      if (s.RemoveRequest) {
        s.KeyCode = engine::REMOVE_KEY;
        s.CursorRow = 11;
        s.CursorCol = KEYPAD_COL;
        break;
      }
      engine::HandleKey(calculator_);
    }

    // Without a swap option the calculator runs once and cannot sleep, so a sleep request is
    // dropped and the pass ends in RemoveProgram.
    if (s.SwapOption.empty()) s.SleepRequest = false;
    if (s.FileLog || s.PrinterLog) {
      engine::ShortText none{};
      log_.LogStep(s, none);
    }
    int16_t status = 0;
    devices_.files().CloseLineOutput(status);
    engine::FixedText<32>* saved[] = {&o.SavedStatusText, &o.SavedHistoryUpper,
                                      &o.SavedHistoryLower};
    // The status line and the tape start in the same column.
    const int16_t rows[] = {engine::STATUS_ROW, engine::TAPE_UPPER_ROW, engine::TAPE_LOWER_ROW};
    // Read back from the screen while the window is still up; both ways out below close it.
    for (int i = 0; i < 3; ++i) {
      std::string text(size_t(SAVED_TEXT_CHARS), ' ');
      screen.ReadScreenText(text, 0, rows[i], engine::TAPE_COL, SAVED_TEXT_CHARS);
      saved[i]->assign(text);
    }
    if (s.SleepRequest) {
      ReturnToHost();
      SleepUntilHotKey();
    } else {
      RemoveProgram();
    }
  }
}

// Gives the host back its screen, mode, cursor and key repeat before pasting, so the pasted text
// arrives in a restored program.
void Tallypop::ReturnToHost() {
  OuterState& o = state_.outer;
  CloseWindow();
  devices_.screen().CopyBlock(segmentAt(HOST_SCREEN_PARA), 0, uint16_t(o.ScreenBytes),
                              o.VideoSegment, 0);
  if (o.HostVideoMode != o.CalcVideoMode) kernel_.SetVideoMode(o.HostVideoMode);
  devices_.screen().SetCursor(0, 0, 0, o.HostCursorVisible, o.HostCursorStart, o.HostCursorEnd);
  devices_.input().KeyRepeatRemove();
  PasteToHost();
}

// The text goes to the machine's paste store in any case. The kernel is then offered
// HostPasteText, and only if it does not accept is PasteText typed in as keys.
void Tallypop::PasteToHost() {
  const engine::CalcState& s = state_.calc;
  if (s.PasteText.empty()) return;
  machine_.pastes().copy(s.HostPasteText.view());
  int16_t status = 0;
  kernel_.HandPaste(s.HostPasteText.view(), status);
  if (status != kernel::STATUS_OK) devices_.tone().StuffKeys(s.PasteText.view());
}

void Tallypop::ReportStartFileError(const std::string& problem) {
  OuterState& o = state_.outer;
  machine_.host().reportFailure(problem);
  BlankScreen(int16_t(o.ScreenBytes / 2));
  constexpr int16_t FILE_NOT_FOUND = 258;
  const std::string line =
      o.CallStatus == FILE_NOT_FOUND
          ? o.ScreenImageName.str() + " Not Found" + " - Program Terminated!"
          : "Error" + calcmod::NumberToText(double(o.CallStatus)) + " - Program Terminated!";
  Message(1, line);
  CursorBelowMessages(1);
  // Must be set before RemoveProgram, which then ends the program without closing a window or
  // restoring a screen.
  o.StartFileError = true;
  RemoveProgram();
  End(EXIT_STOPPED);  // RemoveProgram ends the program at once after a start file error
}

}  // namespace lifecycle
