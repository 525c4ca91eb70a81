#include "calcmod/statistics.h"

#include <cmath>
#include <cstdint>

#include "calcmod/checked_math.h"
#include "calcmod/run_time_error.h"

namespace calcmod {

namespace {

StatValues::size_type Count(StatValues statArray) {
  // Far outside the array (or not a number) is refused before it is rounded.
  if (!(std::fabs(statArray[0]) <= STAT_CAPACITY + 1))
    throw RunTimeError(ERR_ILLEGAL_FUNCTION_CALL);
  const int16_t n = RoundToInt16(statArray[0]);
  if (n < 0 || n > STAT_CAPACITY) throw RunTimeError(ERR_ILLEGAL_FUNCTION_CALL);
  return static_cast<StatValues::size_type>(n);
}

std::span<const double> Values(StatValues statArray) {
  return statArray.subspan(1, Count(statArray));
}

double ZeroAsOne(double v) {
  return v == 0.0 ? 1.0 : v;
}

// The geometric mean when the plain product leaves the double range: the
// product is kept as a mantissa and a binary exponent, and the root of each
// taken apart, so the result (which lies between the smallest and largest
// magnitude) is as accurate as the plain formula.
double GeometricMeanByParts(std::span<const double> values) {
  double mantissa = 1.0;
  int64_t exponent = 0;
  for (double v : values) {
    int e = 0;
    mantissa *= std::frexp(ZeroAsOne(v), &e);
    exponent += e;
    mantissa = std::frexp(mantissa, &e);
    exponent += e;
  }
  const int64_t n = static_cast<int64_t>(values.size());
  if (mantissa < 0.0 && n > 1) throw RunTimeError(ERR_ILLEGAL_FUNCTION_CALL);
  int64_t whole = exponent / n;
  int64_t rest = exponent % n;
  if (rest < 0) {
    rest += n;
    whole -= 1;
  }
  const double root =
      std::pow(std::fabs(mantissa), 1.0 / double(n)) * std::exp2(double(rest) / double(n));
  const double magnitude = CheckedResult(std::ldexp(root, static_cast<int>(whole)));
  return mantissa < 0.0 ? -magnitude : magnitude;
}

}  // namespace

double Summation(StatValues statArray) {
  double s = 0.0;
  for (double v : Values(statArray)) s = CheckedAdd(s, v);
  return s;
}

double StandardDeviation(StatValues statArray, double& mean) {
  const std::span<const double> values = Values(statArray);
  const double n = double(values.size());
  mean = CheckedDivide(Summation(statArray), n);
  double q = 0.0;
  for (double v : values) {
    const double d = CheckedSubtract(v, mean);
    q = CheckedAdd(q, CheckedMultiply(d, d));
  }
  return CheckedSqrt(CheckedDivide(q, n - 1.0));
}

double ArithmeticMean(StatValues statArray) {
  return CheckedDivide(Summation(statArray), double(Count(statArray)));
}

double QuadraticMean(StatValues statArray) {
  const std::span<const double> values = Values(statArray);
  double squares = 0.0;
  for (double v : values) squares = CheckedAdd(squares, CheckedMultiply(v, v));
  return CheckedSqrt(CheckedDivide(squares, double(values.size())));
}

double HarmonicMean(StatValues statArray) {
  const std::span<const double> values = Values(statArray);
  double reciprocals = 0.0;
  for (double v : values) reciprocals = CheckedAdd(reciprocals, CheckedDivide(1.0, ZeroAsOne(v)));
  return CheckedDivide(double(values.size()), reciprocals);
}

double GeometricMean(StatValues statArray) {
  const std::span<const double> values = Values(statArray);
  const double exponent = CheckedDivide(1.0, double(values.size()));
  double p = 1.0;
  for (double v : values) p *= ZeroAsOne(v);
  if (!std::isnormal(p)) return GeometricMeanByParts(values);
  return CheckedPower(p, exponent);
}

}  // namespace calcmod
