#pragma once
// What the paste key gives a host program (a shell reading standard output, a
// host command's terminal, the tmux pane, the clipboard): the whole value
// shown, not the fifteen keys a PC's keyboard buffer holds, and in the
// exponent form host programs read.

#include <string>
#include <string_view>

namespace calcmod {

// `shown`: the value's text as the display shows it (blanks around it are
// dropped). In a decimal text the exponent letter "D" becomes "E"
// (" 1.2193262210029D+15" gives "1.2193262210029E+15"); a text of another base
// (`decimal` false, where D is a hex digit) is kept as it is.
std::string HostPasteText(std::string_view shown, bool decimal);

}  // namespace calcmod
