#include "calcmod/text_to_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "calcmod/run_time_error.h"

namespace calcmod {

namespace {

constexpr long double LARGEST_SHOWN = 1.79769313486232e308L;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int DigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Hexadecimal (radix 16) or octal (radix 8) digits after their "&h" / "&o".
double ReadRadix(std::string_view text, int radix) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  uint64_t value = 0;
  for (; i < text.size() && DigitValue(text[i]) < radix; ++i) {
    value = value * radix + DigitValue(text[i]);
    if (value > 0xFFFFFFFFu) throw RunTimeError(ERR_OVERFLOW);
  }
  if (value <= 0xFFFFu) return static_cast<int16_t>(static_cast<uint16_t>(value));
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// The decimal number at the start of text (after the blanks).
double ReadDecimal(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // The accepted characters, in the form from_chars reads.
  std::string number;
  bool point = false;
  bool anyDigit = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      anyDigit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    number.push_back(c);
  }
  if (!anyDigit) return 0.0;
  const std::size_t firstNonZero = number.find_first_of("123456789");
  if (firstNonZero == std::string::npos) return 0.0;
  // Decimal exponent of the first non-zero digit, which tells overflow from
  // underflow when the value is out of range.
  const long pointAt = static_cast<long>(std::min(number.find('.'), number.size()));
  const long first = static_cast<long>(firstNonZero);
  const long leadExponent = first < pointAt ? pointAt - first - 1 : pointAt - first;

  // Exponent: letter, optional sign, at least one digit.
  long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    if (j < text.size() && IsDigit(text[j])) {
      for (; j < text.size() && IsDigit(text[j]); ++j) {
        if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
      }
      if (negativeExponent) exponent = -exponent;
      number += 'e' + std::to_string(exponent);
    }
  }
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    if (leadExponent + exponent <= 0) return 0.0;
    // The largest double shows rounded up to 15 digits; that text and any up to
    // it read back as the largest double.
    long double wide = 0.0L;
    const auto wideResult = std::from_chars(number.data(), number.data() + number.size(), wide);
    if (wideResult.ec != std::errc{} || wide > LARGEST_SHOWN) throw RunTimeError(ERR_OVERFLOW);
    value = std::numeric_limits<double>::max();
  }
  if (!std::isfinite(value)) throw RunTimeError(ERR_OVERFLOW);
  return negative ? -value : value;
}

}  // namespace

double TextToNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  text.remove_prefix(i);
  if (text.size() >= 2 && text[0] == '&') {
    if (text[1] == 'h' || text[1] == 'H') return ReadRadix(text.substr(2), 16);
    if (text[1] == 'o' || text[1] == 'O') return ReadRadix(text.substr(2), 8);
  }
  return ReadDecimal(text);
}

}  // namespace calcmod
