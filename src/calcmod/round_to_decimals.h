#pragma once
// Rounding to n decimals, halves toward plus infinity: with f = 10^-n the
// result is f * floor(v / f + 0.5), so 2.5 gives 3 and -2.5 gives -2.

#include <cstdint>

namespace calcmod {

// A value that already has no digits at the 10^-n place (|v / f| of 2^52 or
// more, or a scale beyond the double range) is returned unchanged instead of
// overflowing. Infinity or NaN raises RunTimeError.
double RoundToDecimals(double v, int16_t n);

}  // namespace calcmod
