#pragma once
// libvterm 0.1 takes no notice of SGR 8 (conceal) and 28 (reveal), so the screen
// reads them from each SGR sequence itself, with its colour arguments skipped
// (the 8 in 38;5;8 is a colour).

#include <string_view>

namespace bridge {

// Whether text is concealed after the control sequence `sequence` (from its
// ESC to its final byte), when it was `concealed` before; any sequence but an
// SGR leaves it as it was.
bool ConcealedAfter(std::string_view sequence, bool concealed);

}  // namespace bridge
