#pragma once
// Sums, deviation and means over the statistics array: element 0 holds the
// count n (read rounded), elements 1 to n the values. Failures raise
// RunTimeError: a count outside 0..500 is an illegal call (5), fewer values
// than a formula needs divides by zero (11), overflow is 6.

#include <span>

namespace calcmod {

inline constexpr int STAT_ARRAY_SIZE = 501;
inline constexpr int STAT_CAPACITY = 500;
using StatValues = std::span<const double, STAT_ARRAY_SIZE>;

double Summation(StatValues statArray);  // 0 for an empty array
// Sample standard deviation (divisor n - 1). The mean is stored in `mean`
// before the deviation is computed, so one value sets it and then fails.
double StandardDeviation(StatValues statArray, double& mean);
double ArithmeticMean(StatValues statArray);
double QuadraticMean(StatValues statArray);
double HarmonicMean(StatValues statArray);  // a value of 0 counts as 1
// A value of 0 counts as 1 but still counts in n. A negative product with a
// fractional root is an illegal call.
double GeometricMean(StatValues statArray);

}  // namespace calcmod
