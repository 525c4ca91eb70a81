#pragma once
// Chooses and creates the two swap files: the directory (or the current drive
// and directory), the two-character tag and two decimal digits, 00 upwards.
// A name is taken when it is new, or, with reuse allowed, when it is the
// user's own private file that no other machine holds; the chosen files stay
// open "deny all" (held) in the current process.

#include <string>
#include <string_view>

#include "pc/machine.h"

namespace kernel {

struct SwapFileChoice {
  int16_t status = 0;  // 0, or 10 when no name could be chosen and created
  std::string foreground;
  std::string application;
  uint16_t foregroundHandle = 0;  // the handles that hold them, when status is 0
  uint16_t applicationHandle = 0;
};

// `scratch` is a far address with room for one name (72 bytes).
SwapFileChoice ChooseSwapFiles(pc::Machine& machine, pc::Far scratch, std::string_view directory,
                               std::string_view tag, bool reuse);

}  // namespace kernel
