#pragma once
// Reading a number text. Leading blanks, tabs and line feeds are skipped;
// then a decimal number (sign, digits with at most one point, exponent with
// "E" or "D" in either case) is read up to the first character that does not
// fit. "&h" and "&o" (either case) introduce hexadecimal and octal digits: up
// to FFFF (177777) they are a 16-bit two's-complement integer, above that a
// 32-bit one. A text without a number in front reads as 0.
//
// The one failure is a value too large to hold: a decimal magnitude beyond
// the double range, or more than 32 bits of hexadecimal or octal digits, raises
// RunTimeError(ERR_OVERFLOW). Magnitudes below the double range read as 0.

#include <string_view>

namespace calcmod {

double TextToNumber(std::string_view text);

}  // namespace calcmod
