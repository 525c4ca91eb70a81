#pragma once
// The text form of a complex number: "3+4i", "1.5-2.25i", each part in the
// single-precision general form. A text longer than 25 characters has its
// long parts rounded to fewer significant digits until each fits in 12
// characters.

#include <cstdint>
#include <string>

#include "calcmod/complex.h"

namespace calcmod {

inline constexpr std::size_t COMPLEX_TEXT_LIMIT = 25;
inline constexpr std::size_t COMPLEX_PART_LIMIT = 12;

std::string ComplexToText(const Complex& value);

// Reads a complex text: the real part from the first sign, point or digit,
// the imaginary part from the last sign before the unit letter (i or j, in
// either case). errorCode is 0 on success, 5 when the text holds no sign,
// point or digit, or the run-time error number raised while reading a part
// (6 for a part beyond the single range). result is written only on success.
void TextToComplex(const std::string& text, Complex& result, int16_t& errorCode);

}  // namespace calcmod
