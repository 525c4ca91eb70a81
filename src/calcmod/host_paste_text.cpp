/*
 * Trims a displayed value, then adapts its exponent letter for host programs.
 */
#include "calcmod/host_paste_text.h"

#include <algorithm>

namespace calcmod {

std::string HostPasteText(std::string_view shown, bool decimal) {
  const auto first = shown.find_first_not_of(' ');
  // Empty or all-blank text ends here, so last below is never npos.
  if (first == std::string_view::npos) return {};
  const auto last = shown.find_last_not_of(' ');
  std::string text(shown.substr(first, last - first + 1));
  if (decimal) std::replace(text.begin(), text.end(), 'D', 'E');
  return text;
}

}  // namespace calcmod
