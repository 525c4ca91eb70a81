/*
 * Rewrites a result text for a fixed number of decimals, and only after the equals key. Plain
 * decimals are rounded through their numeric value and then padded, while exponent texts have just
 * the part before "D" changed. Text and value are returned together, since rounding a plain
 * decimal changes both.
 */
#include "calcmod/fix_format.h"

#include "calcmod/number_text.h"
#include "calcmod/round_to_decimals.h"
#include "calcmod/text_to_number.h"

namespace calcmod {

namespace {

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Pads a mantissa to at least `digits` decimals; one without a point gets one.
std::string PadDecimals(std::string mantissa, int digits) {
  // With two digits wanted, "3" becomes "3." and then "3.00"; longer decimals are left uncut.
  std::size_t point = mantissa.find('.');
  if (point == std::string::npos) {
    mantissa += '.';
    point = mantissa.size() - 1;
  }
  const int have = static_cast<int>(mantissa.size() - point - 1);
  if (have < digits) mantissa.append(digits - have, '0');
  return mantissa;
}

// Applies `change` to the part before "D" (or the whole text).
template <typename Change>
std::string OnMantissa(const std::string& text, Change change) {
  // The exponent is put back untouched: with three decimals "1.5D+20" becomes "1.500D+20".
  const std::size_t d = text.find('D');
  if (d == std::string::npos) return change(text);
  return change(text.substr(0, d)) + text.substr(d);
}

}  // namespace

FixOutcome FormatFixText(const std::string& text, double value, int16_t fixDigits,
                         int16_t keyCode) {
  FixOutcome out{true, text, value};
  if (text.size() >= FIX_TEXT_LIMIT) return FixOutcome{false, text, value};
  if (fixDigits < 0 || keyCode != EQUALS_KEY) return out;

  const int f = fixDigits;
  std::string t = Trim(text);
  const bool hasPoint = t.find('.') != std::string::npos;
  const bool hasExponent = t.find('D') != std::string::npos;
  // Only the text changes in this branch; out.value keeps the value passed in.
  if (hasPoint && f > 0 && hasExponent) {
    t = OnMantissa(t, [f](const std::string& m) {
      const std::size_t decimals = m.size() - m.find('.') - 1;
      if (decimals < static_cast<std::size_t>(f)) return PadDecimals(m, f);
      return NumberToTextNoBlank(RoundToDecimals(TextToNumber(m), static_cast<int16_t>(f)));
    });
  } else if (hasPoint && (f > 0 || t.find('.') + 1 < t.size())) {
    out.value = RoundToDecimals(TextToNumber(t), static_cast<int16_t>(f));
    t = NumberToText(out.value);
  }
  t = Trim(t);
  // Needed even after rounding, because the general form drops trailing zeros: 2.999 at two
  // decimals becomes "3" and then "3.00".
  if (f > 0) t = OnMantissa(t, [f](const std::string& m) { return PadDecimals(m, f); });
  out.text = t;
  return out;
}

}  // namespace calcmod
