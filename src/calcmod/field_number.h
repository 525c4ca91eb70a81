#pragma once
// Reads the number at the front of one field of a date or time text: leading
// blanks, tabs and line feeds skipped, an optional sign, digits with at most
// one point and an optional "E" or "D" exponent. A field without a number
// in front reads as 0.

#include <string_view>

namespace calcmod {

double FieldNumber(std::string_view field);

}  // namespace calcmod
