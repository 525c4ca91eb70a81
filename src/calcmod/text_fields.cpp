/*
 * Cuts fields out of texts as views into the caller's characters, and builds two-digit fields.
 */
#include "calcmod/text_fields.h"

namespace calcmod {

std::string_view TextField(std::string_view text, std::size_t first, std::size_t count) {
  return first < text.size() ? text.substr(first, count) : std::string_view{};
}

std::string TwoDigits(int64_t v) {
  // 7 becomes "007", then "07".
  const std::string digits = "00" + std::to_string(v);
  return digits.substr(digits.size() - 2);
}

}  // namespace calcmod
