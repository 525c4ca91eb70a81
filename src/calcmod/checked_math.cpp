/*
 * Wraps double arithmetic and integer narrowing so that a failure surfaces as a RunTimeError
 * instead of an infinity, a NaN or a wrapped integer. Floating results pass through CheckedResult,
 * while functions with a restricted domain test their operands first to raise a more specific
 * error. Conversions from double first make the value integral by rounding, floor or truncation,
 * then go through one shared range check.
 */
#include "calcmod/checked_math.h"

#include <cmath>
#include <limits>

#include "calcmod/run_time_error.h"

namespace calcmod {

namespace {

// value must already be integral (or NaN); checks it against T's range.
template <typename T>
T ToIntegerChecked(double value) {
  // The bounds are exact doubles for 16- and 32-bit types.
  constexpr double LOW = static_cast<double>(std::numeric_limits<T>::min());
  constexpr double HIGH = static_cast<double>(std::numeric_limits<T>::max());
  // Negated so that NaN, which fails both comparisons, also throws; the cast below is undefined
  // for values outside T.
  if (!(value >= LOW && value <= HIGH)) throw RunTimeError(ERR_OVERFLOW);
  return static_cast<T>(value);
}

// Ties to even, independent of the current rounding mode.
double RoundHalfEven(double value) {
  double rounded = std::round(value);  // ties away from zero
  // An exact half is rounded at half scale: 2.5 gives 2 * round(1.25) = 2, and 3.5 gives 2 *
  // round(1.75) = 4.
  if (std::fabs(value - std::trunc(value)) == 0.5) rounded = 2.0 * std::round(value / 2.0);
  return rounded;
}

}  // namespace

double CheckedResult(double value) {
  if (!std::isfinite(value)) throw RunTimeError(ERR_OVERFLOW);
  return value;
}

double CheckedAdd(double a, double b) {
  return CheckedResult(a + b);
}
double CheckedSubtract(double a, double b) {
  return CheckedResult(a - b);
}
double CheckedMultiply(double a, double b) {
  return CheckedResult(a * b);
}

double CheckedDivide(double a, double b) {
  if (b == 0.0) throw RunTimeError(ERR_DIVISION_BY_ZERO);
  return CheckedResult(a / b);
}

double CheckedSqrt(double x) {
  if (std::isnan(x) || x < 0.0) throw RunTimeError(ERR_ILLEGAL_FUNCTION_CALL);
  return CheckedResult(std::sqrt(x));
}

double CheckedLog(double x) {
  if (std::isnan(x) || x <= 0.0) throw RunTimeError(ERR_ILLEGAL_FUNCTION_CALL);
  return CheckedResult(std::log(x));
}

double CheckedExp(double x) {
  // The argument is checked too, since exp of negative infinity is a finite 0.
  return CheckedResult(std::exp(CheckedResult(x)));
}

double CheckedPower(double x, double y) {
  // Operands are checked first because pow can hide them: pow(NaN, 0) is 1.
  CheckedResult(x);
  CheckedResult(y);
  if (x < 0.0 && std::trunc(y) != y) throw RunTimeError(ERR_ILLEGAL_FUNCTION_CALL);
  if (x == 0.0 && y < 0.0) throw RunTimeError(ERR_DIVISION_BY_ZERO);
  return CheckedResult(std::pow(x, y));
}

float CheckedSingle(double value) {
  // Magnitudes from here on round to infinity as singles.
  constexpr double SINGLE_OVERFLOW = 0x1.ffffffp127;
  // Values slightly above the largest single still pass and round down to it.
  if (!(std::fabs(CheckedResult(value)) < SINGLE_OVERFLOW)) throw RunTimeError(ERR_OVERFLOW);
  return static_cast<float>(value);
}

int16_t RoundToInt16(double value) {
  return ToIntegerChecked<int16_t>(RoundHalfEven(value));
}
int32_t RoundToInt32(double value) {
  return ToIntegerChecked<int32_t>(RoundHalfEven(value));
}
int16_t FloorToInt16(double value) {
  return ToIntegerChecked<int16_t>(std::floor(value));
}
int32_t FloorToInt32(double value) {
  return ToIntegerChecked<int32_t>(std::floor(value));
}
int32_t TruncToInt32(double value) {
  return ToIntegerChecked<int32_t>(std::trunc(value));
}
int32_t NarrowToInt32(int64_t value) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    throw RunTimeError(ERR_OVERFLOW);
  }
  return static_cast<int32_t>(value);
}

}  // namespace calcmod
