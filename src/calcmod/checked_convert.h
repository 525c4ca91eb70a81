#pragma once
// Range-checked conversions used by the complex, date, time and statistics
// routines. Every value that cannot be represented raises RunTimeError(6), so
// no infinity, NaN or out-of-range integer ever leaves the library.

#include <cmath>
#include <cstdint>
#include <limits>

#include "calcmod/run_time_error.h"

namespace calcmod {

// Fails with overflow unless v is finite.
inline double CheckFinite(double v) {
  if (!std::isfinite(v)) throw RunTimeError(ERR_OVERFLOW);
  return v;
}

// Rounds v to single precision; overflow when the single would be infinite.
inline float ToSingle(double v) {
  const float f = static_cast<float>(CheckFinite(v));
  if (!std::isfinite(f)) throw RunTimeError(ERR_OVERFLOW);
  return f;
}

// Rounds to the nearest integer (ties to even) and checks the range of T.
template <typename T>
T RoundToInteger(double v) {
  const double r = std::nearbyint(CheckFinite(v));
  if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
      r > static_cast<double>(std::numeric_limits<T>::max())) {
    throw RunTimeError(ERR_OVERFLOW);
  }
  return static_cast<T>(r);
}

// Narrows a 64-bit intermediate to 32 bits, overflow when it does not fit.
inline int32_t NarrowToInt32(int64_t v) {
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    throw RunTimeError(ERR_OVERFLOW);
  }
  return static_cast<int32_t>(v);
}

}  // namespace calcmod
