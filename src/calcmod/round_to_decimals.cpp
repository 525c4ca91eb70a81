#include "calcmod/round_to_decimals.h"

#include <cmath>

#include "calcmod/checked_math.h"

namespace calcmod {

double RoundToDecimals(double v, int16_t n) {
  // From 2^52 on every double is a whole number: nothing is left to round.
  constexpr double WHOLE = 4503599627370496.0;
  CheckedResult(v);
  const double f = std::pow(10.0, -static_cast<double>(n));
  if (f == 0.0 || !std::isfinite(f)) return v;
  const double scaled = v / f;
  if (!(std::fabs(scaled) < WHOLE)) return v;
  return CheckedResult(f * std::floor(scaled + 0.5));
}

}  // namespace calcmod
