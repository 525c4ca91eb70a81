#pragma once
// The general number form: every decimal number the calculator shows, logs
// or prints. At most 15 significant digits for a double (exponent letter "D")
// and 7 for a single ("E"), rounded half up from the exact binary value; one
// leading blank for zero and positive values, "-" for negative ones; plain
// digits while they fit, exponent notation otherwise; never a zero before
// the point and never a trailing point.

#include <string>

namespace calcmod {

inline constexpr int DOUBLE_DIGITS = 15;
inline constexpr int SINGLE_DIGITS = 7;

// Infinity raises RunTimeError(ERR_OVERFLOW) and NaN ERR_ILLEGAL_FUNCTION_CALL:
// neither ever becomes a text.
std::string NumberToText(double value);
std::string NumberToText(float value);

// The single-precision general form with its digits rounded to at most
// `digits` (1 to 7) significant digits; the notation is chosen as for 7.
std::string NumberToText(float value, int digits);

// The general form without its sign position for values that are not
// negative (" 12" gives "12", "-12" stays "-12").
std::string NumberToTextNoBlank(double value);
std::string NumberToTextNoBlank(float value);

}  // namespace calcmod
