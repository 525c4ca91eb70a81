#include "calcmod/complex_text.h"

#include <algorithm>

#include "calcmod/checked_math.h"
#include "calcmod/number_text.h"
#include "calcmod/run_time_error.h"
#include "calcmod/text_to_number.h"

namespace calcmod {

namespace {

// One part of the text, its digits rounded to `digits` significant digits:
// the real part bare, the imaginary one with its sign.
std::string Part(float value, bool imaginary, int digits = SINGLE_DIGITS) {
  std::string text = NumberToText(value, digits);
  if (value < 0) return text;
  text.erase(0, 1);
  if (imaginary) text.insert(0, 1, '+');
  return text;
}

// A part longer than its share of the line is rounded to one significant
// digit fewer at a time, so that the shorter text still reads back as the
// value rounded; trailing zeros go as in any general form.
std::string ShortPart(float value, bool imaginary) {
  std::string text = Part(value, imaginary);
  for (int digits = SINGLE_DIGITS - 1; text.size() > COMPLEX_PART_LIMIT && digits >= 1; --digits)
    text = Part(value, imaginary, digits);
  return text;
}

// A sign right after an exponent letter that follows a digit or point, as
// in "1E+20", belongs to the exponent: the written form of a part with an
// exponent must read back as itself.
bool IsExponentSign(const std::string& text, std::size_t sign) {
  if (sign < 2) return false;
  const char letter = text[sign - 1];
  const char before = text[sign - 2];
  const bool isLetter = letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd';
  return isLetter && ((before >= '0' && before <= '9') || before == '.');
}

}  // namespace

std::string ComplexToText(const Complex& value) {
  std::string re = Part(value.re, false);
  std::string im = Part(value.im, true);
  if (re.size() + im.size() + 1 > COMPLEX_TEXT_LIMIT) {
    re = ShortPart(value.re, false);
    im = ShortPart(value.im, true);
  }
  return re + im + "i";
}

void TextToComplex(const std::string& text, Complex& result, int16_t& errorCode) {
  errorCode = 0;
  const std::size_t a = text.find_first_of("+-.0123456789");
  if (a == std::string::npos) {
    errorCode = ERR_ILLEGAL_FUNCTION_CALL;
    return;
  }
  // The unit: the first i, or the first j where that lies further right.
  const std::size_t i = text.find_first_of("iI");
  const std::size_t j = text.find_first_of("jJ");
  std::size_t u = std::string::npos;
  if (i != std::string::npos && j != std::string::npos) {
    u = std::max(i, j);
  } else {
    u = std::min(i, j);
  }
  // The last sign at or before the unit that is not an exponent's sign;
  // npos when there is none or no unit.
  std::size_t s = u == std::string::npos ? std::string::npos : text.find_last_of("+-", u);
  while (s != std::string::npos && IsExponentSign(text, s)) {
    s = s == 0 ? std::string::npos : text.find_last_of("+-", s - 1);
  }
  try {
    Complex read{0.0f, 0.0f};
    const std::string_view view(text);
    if (s == std::string::npos || a > s) {
      read.re = CheckedSingle(TextToNumber(view.substr(a)));
    } else if (a == s) {
      read.im = CheckedSingle(TextToNumber(view.substr(a)));
    } else {
      read.re = CheckedSingle(TextToNumber(view.substr(a)));
      read.im = CheckedSingle(TextToNumber(view.substr(s)));
    }
    result = read;
  } catch (const RunTimeError& error) {
    errorCode = error.Number();
  }
}

}  // namespace calcmod
