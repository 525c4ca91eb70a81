// Leaving for good: close the window, give the screen and cursor back, and
// end the program (or ask the kernel to take the resident program away).
#include "calcmod/number_text.h"
#include "engine/keypad_input.h"
#include "lifecycle/tallypop.h"

namespace lifecycle {

namespace {
constexpr int16_t REMOVE_REFUSED = 7;
constexpr int16_t RETRY_PAUSE_TICKS = 36;
}  // namespace

void Tallypop::RemoveProgram() {
  OuterState& o = state_.outer;
  engine::CalcState& s = state_.calc;
  devices::ScreenServices& screen = devices_.screen();
  if (o.StartFileError) End(EXIT_STOPPED);
  CloseWindow();
  devices_.input().KeyRepeatRemove();
  screen.CopyBlock(segmentAt(HOST_SCREEN_PARA), 0, uint16_t(o.ScreenBytes), o.VideoSegment, 0);
  screen.SetCursor(0, 0, 0, o.HostCursorVisible, o.HostCursorStart, o.HostCursorEnd);
  PasteToHost();
  if (s.SwapOption.empty()) {
    LeaveKeptState();
    End(EXIT_LEFT);
  }

  int16_t status = 0;
  kernel_.RemoveFromMemory(status);
  if (status == 0) End(EXIT_LEFT);
  BlankScreen(int16_t(o.ScreenBytes / 2));
  if (status == REMOVE_REFUSED) {
    Message(1, "Go to the DOS Command Line.  Try again later.", 15);
    devices_.tone().Beep();
    for (;;) {
      const engine::PolledKey key = engine::PollKey(keypadIo_);
      if (key.scan == 0 && key.ch == 0 && key.shift == 0) break;
    }
    devices_.tone().WaitTicks(RETRY_PAUSE_TICKS);
    s.PasteText.clear();
    s.HostPasteText.clear();
    screen.CopyBlock(segmentAt(HOST_SCREEN_PARA), 0, uint16_t(o.ScreenBytes), o.VideoSegment, 0);
    screen.SetCursor(0, 0, 0, 0, o.HostCursorStart, o.HostCursorEnd);
    return;  // the calculator opens again
  }
  Message(
      1, "Error" + calcmod::NumberToText(double(status)) + " releasing memory.  You MUST Reboot!\r",
      15);
  devices_.tone().Beep();
  for (;;) machine_.halt(pc::HaltReason::TIME);  // nothing more: the machine must be restarted
}

}  // namespace lifecycle
