/*
 * Copies the leading number of a field into a form that std::from_chars accepts, then converts it.
 * Whatever follows the number is ignored, and the sign is kept apart and applied last.
 */
#include "calcmod/field_number.h"

#include <cctype>
#include <charconv>
#include <string>

#include "calcmod/run_time_error.h"

namespace calcmod {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

double FieldNumber(std::string_view field) {
  size_t p = 0;
  while (p < field.size() && (field[p] == ' ' || field[p] == '\t' || field[p] == '\n')) ++p;
  bool negative = false;
  if (p < field.size() && (field[p] == '+' || field[p] == '-')) negative = field[p++] == '-';

  std::string number;  // the recognised part, rewritten for from_chars
  bool seenPoint = false;
  bool seenDigit = false;
  for (; p < field.size(); ++p) {
    const char c = field[p];
    if (IsDigit(c)) {
      seenDigit = true;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      // A second point ends the number, so "1.2.3" reads as 1.2.
      break;
    }
    number += c;
  }
  if (!seenDigit) return 0.0;

  const char letter = p < field.size() ? static_cast<char>(std::toupper(field[p])) : '\0';
  if (letter == 'E' || letter == 'D') {
    // Both letters become "e", since from_chars does not know "D": "2.5D3" reads as 2500.
    std::string exponent = "e";
    size_t q = p + 1;
    if (q < field.size() && (field[q] == '+' || field[q] == '-')) exponent += field[q++];
    const size_t firstDigit = q;
    while (q < field.size() && IsDigit(field[q])) exponent += field[q++];
    // An exponent without digits is dropped, so "5E+" reads as 5.
    if (q > firstDigit) number += exponent;
  }

  double value = 0.0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  // from_chars uses this one code for too large and too small alike, so the exponent's sign has to
  // tell them apart.
  if (ec == std::errc::result_out_of_range) {
    // A tiny magnitude reads as 0; a huge one cannot be represented.
    if (number.find("e-") == std::string::npos) throw RunTimeError(ERR_OVERFLOW);
    return 0.0;
  }
  return negative ? -value : value;
}

}  // namespace calcmod
