/*
 * Matches the whole text, in upper case, against three words: "disk" gives "DISK", but "disk" with
 * a blank after it gives an empty string. The tail variant drops one leading blank first.
 */
#include "lifecycle/swap_option.h"

#include <algorithm>
#include <cctype>

namespace lifecycle {

std::string SwapOptionOf(std::string_view text) {
  std::string option(text);
  std::transform(option.begin(), option.end(), option.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  const bool known = option == "DISK" || option == "DOS" || option == "EMS";
  return known ? option : std::string();
}

std::string SwapOptionOfTail(std::string_view commandTail) {
  // GetCommandTail skips one leading blank, no more.
  if (commandTail.starts_with(' ')) commandTail.remove_prefix(1);
  return SwapOptionOf(commandTail);
}

}  // namespace lifecycle
