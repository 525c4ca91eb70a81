#include "calcmod/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "calcmod/run_time_error.h"

namespace calcmod {

namespace {

// Significant digits that always hold the exact decimal expansion of the
// type's binary values (767 for doubles, 112 for singles, with room to spare).
template <typename T>
constexpr int EXACT_DIGITS = sizeof(T) == sizeof(double) ? 780 : 120;

// Digits to ask for first; the exact expansion is needed only when these
// cannot decide the rounding.
constexpr int GUARD_DIGITS = 10;

struct Decimal {
  std::string digits;  // significant digits, no trailing zeros; "0" for zero
  int exponent = 0;    // value = digits as an integer * 10^exponent
};

// Writes |value| with `precision` digits after the first; returns its digits
// (first digit included) and the decimal exponent of the first digit.
template <typename T>
void ScientificDigits(T value, int precision, std::string& digits, int& exponent10) {
  std::array<char, EXACT_DIGITS<double> + 16> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::scientific, precision);
  digits.clear();
  const char* p = buffer.data();
  for (; p != result.ptr && *p != 'e'; ++p) {
    if (*p != '.') digits.push_back(*p);
  }
  exponent10 = std::atoi(p + 1);  // "e+12" / "e-07"; atoi reads the sign
}

// Number of significant digits of the exact decimal expansion of a positive
// value whose first digit has the decimal exponent exponent10. The value is
// m * 2^q with m odd; for q < 0 its last non-zero digit sits at 10^q.
template <typename T>
int ExactDigitCount(T magnitude, int exponent10) {
  int binaryExponent = 0;
  const T fraction = std::frexp(magnitude, &binaryExponent);
  constexpr int BITS = std::numeric_limits<T>::digits;
  auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, BITS));
  const int q = binaryExponent - BITS + std::countr_zero(mantissa);
  return exponent10 - std::min(q, 0) + 1;
}

// Rounds |value| half up to `limit` significant digits, using the first
// dropped digit of its exact decimal expansion.
template <typename T>
Decimal RoundedDigits(T magnitude, int limit) {
  Decimal out;
  if (magnitude == 0) {
    out.digits = "0";
    return out;
  }
  std::string digits;
  int exponent10 = 0;
  ScientificDigits(magnitude, limit + GUARD_DIGITS, digits, exponent10);
  // A correctly rounded guard tail of zeros may hide a carry out of a run of
  // nines; unless the expansion is known to end inside the printed digits,
  // the first dropped digit is then taken from the exact digits.
  if (digits.find_first_not_of('0', limit + 1) == std::string::npos &&
      ExactDigitCount(magnitude, exponent10) > static_cast<int>(digits.size())) {
    ScientificDigits(magnitude, EXACT_DIGITS<T>, digits, exponent10);
  }
  const bool roundUp = digits[limit] >= '5';
  digits.resize(limit);
  if (roundUp) {
    int i = limit - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent10;
    }
  }
  digits.erase(digits.find_last_not_of('0') + 1);
  out.exponent = exponent10 - static_cast<int>(digits.size()) + 1;
  out.digits = std::move(digits);
  return out;
}

// Built by appending only: GCC 12 warns falsely (-Wrestrict) on
// "literal" + temporary string when optimising.
std::string Layout(const Decimal& d, int limit, char letter) {
  const int n = static_cast<int>(d.digits.size());
  const int e = d.exponent;
  std::string text;
  if (std::abs(e) <= limit && e + n <= limit) {
    const int p = e + n;
    if (p <= 0) {
      text.append(1, '.').append(-p, '0').append(d.digits);
    } else if (p >= n) {
      text.append(d.digits).append(p - n, '0');
    } else {
      text.append(d.digits, 0, p).append(1, '.').append(d.digits, p);
    }
    return text;
  }
  text.append(d.digits, 0, 1);
  if (n > 1) text.append(1, '.').append(d.digits, 1);
  const int shown = e + n - 1;
  text.append(1, letter).append(1, shown < 0 ? '-' : '+');
  if (std::abs(shown) < 10) text.append(1, '0');
  return text.append(std::to_string(std::abs(shown)));
}

// `digits` significant digits at most, laid out by the type's `limit`.
template <typename T>
std::string GeneralForm(T value, int limit, char letter, int digits) {
  if (std::isnan(value)) throw RunTimeError(ERR_ILLEGAL_FUNCTION_CALL);
  if (std::isinf(value)) throw RunTimeError(ERR_OVERFLOW);
  // Negative zero is not negative: it shows as " 0".
  const char sign = value < 0 ? '-' : ' ';
  std::string text(1, sign);
  return text.append(Layout(RoundedDigits(std::fabs(value), digits), limit, letter));
}

std::string DropBlank(std::string text) {
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

}  // namespace

std::string NumberToText(double value) {
  return GeneralForm(value, DOUBLE_DIGITS, 'D', DOUBLE_DIGITS);
}
std::string NumberToText(float value) {
  return GeneralForm(value, SINGLE_DIGITS, 'E', SINGLE_DIGITS);
}
std::string NumberToText(float value, int digits) {
  return GeneralForm(value, SINGLE_DIGITS, 'E', std::clamp(digits, 1, SINGLE_DIGITS));
}
std::string NumberToTextNoBlank(double value) {
  return DropBlank(NumberToText(value));
}
std::string NumberToTextNoBlank(float value) {
  return DropBlank(NumberToText(value));
}

}  // namespace calcmod
