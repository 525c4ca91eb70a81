#pragma once
// Ctrl+C and Ctrl+Z as a terminal program's own keys: found in the scan codes the
// input decoder makes, whichever way the terminal sent them (one event holding Ctrl
// and the letter, or the kitty protocol's reports of each key on its own), so that
// the console can end or suspend the program instead of passing them on.

#include <cstdint>

#include "console/input_event.h"

namespace console {

enum class JobKey : uint8_t { NONE, INTERRUPT, SUSPEND };

class JobKeyWatch {
 public:
  // Follows the Ctrl and Alt keys through `event` and names the first press of C or
  // Z made while Ctrl (and no Alt) is held; NONE for anything else.
  JobKey watch(const InputEvent& event);

 private:
  bool leftCtrl_ = false, rightCtrl_ = false;
  bool leftAlt_ = false, rightAlt_ = false;
};

// Suspending now would come back: some process of this session outside the
// program's process group (a shell with job control) can continue it. Without one,
// a stop could never end, as a terminal does not stop an orphaned group either.
bool SuspendCanReturn();

// Stops the program's process group as the terminal's own Ctrl+Z would (the
// terminal is restored by the stop's handler, and again entered when continued).
void SuspendProcessGroup();

}  // namespace console
