/*
 * Checks the sum, the deviation and the means over a fixed-size array whose element 0 holds the
 * count and whose values start at element 1. The Stats helper builds that layout, and some tests
 * then overwrite the count alone to try fractional, zero and impossible ones. Expected results
 * come from worked numbers or plain formulas, and failures are expected as run-time error codes.
 */
#include "calcmod/statistics.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <numeric>

#include "calcmod/expect_run_time_error.h"
#include "calcmod/number_text.h"
#include "calcmod/run_time_error.h"

namespace calcmod {
namespace {

// The list must be shorter than STAT_ARRAY_SIZE, as the copy checks no bound; elements behind the
// values stay 0.
std::array<double, STAT_ARRAY_SIZE> Stats(std::initializer_list<double> values) {
  std::array<double, STAT_ARRAY_SIZE> a{};
  a[0] = double(values.size());
  std::copy(values.begin(), values.end(), a.begin() + 1);
  return a;
}

TEST(Statistics, WorkedExamples) {
  const auto a = Stats({2, 4, 4, 4, 5, 5, 7, 9});
  EXPECT_EQ(Summation(a), 40.0);
  // StandardDeviation also hands back the mean through its second argument. The squared distances
  // from 5 add up to 32, and the divisor is n - 1, so the result is sqrt(32 / 7) = 2.138...
  double mean = 0;
  EXPECT_EQ(NumberToText(StandardDeviation(a, mean)), " 2.1380899352994");
  EXPECT_EQ(mean, 5.0);
  EXPECT_EQ(ArithmeticMean(a), 5.0);
  EXPECT_EQ(NumberToText(QuadraticMean(a)), " 5.3851648071345");

  // A zero counts as 1 in both means: 3 / (1 + 1 + 1/4) = 1.333..., and the cube root of 1 * 1 * 4
  // is 1.587...
  const auto b = Stats({1, 0, 4});
  EXPECT_EQ(NumberToText(HarmonicMean(b)), " 1.33333333333333");
  EXPECT_EQ(NumberToText(GeometricMean(b)), " 1.5874010519682");
}

TEST(Statistics, AgreeWithPlainFormulas) {
  const std::initializer_list<double> values = {3.5, -1.25, 8, 0.5, 12, -7, 2.75, 100};
  const auto a = Stats(values);
  const double n = double(values.size());
  const double sum = std::accumulate(values.begin(), values.end(), 0.0);
  double squares = 0, spread = 0, reciprocals = 0;
  for (double v : values) {
    squares += v * v;
    spread += (v - sum / n) * (v - sum / n);
    reciprocals += 1 / v;
  }
  double mean = 0;
  EXPECT_DOUBLE_EQ(Summation(a), sum);
  EXPECT_DOUBLE_EQ(StandardDeviation(a, mean), std::sqrt(spread / (n - 1)));
  EXPECT_DOUBLE_EQ(mean, sum / n);
  EXPECT_DOUBLE_EQ(ArithmeticMean(a), sum / n);
  EXPECT_DOUBLE_EQ(QuadraticMean(a), std::sqrt(squares / n));
  EXPECT_DOUBLE_EQ(HarmonicMean(a), n / reciprocals);
  // Two negative values: the product is positive.
  EXPECT_NEAR(GeometricMean(a), std::pow(3.5 * 1.25 * 8 * 0.5 * 12 * 7 * 2.75 * 100, 1 / n), 1e-12);
}

TEST(Statistics, OnlyTheCountedValuesTakePart) {
  auto a = Stats({1, 2, 3, 99});
  a[0] = 3.4;  // read rounded: 3
  EXPECT_EQ(Summation(a), 6.0);
  a[0] = 2.5;  // ties to even: 2
  EXPECT_EQ(ArithmeticMean(a), 1.5);
  a[0] = 0;
  EXPECT_EQ(Summation(a), 0.0);
}

TEST(Statistics, Failures) {
  const auto empty = Stats({});
  const auto one = Stats({4});
  const auto cancel = Stats({1, -1});
  const auto negative = Stats({-2, 4});
  auto corrupt = Stats({1});
  corrupt[0] = 501;
  double mean = -1;
  ExpectRunTimeError(ERR_DIVISION_BY_ZERO, "deviation of one value",
                     [&] { StandardDeviation(one, mean); });
  // The mean is stored before the division by n - 1 = 0 fails, so the -1 set above is gone.
  EXPECT_EQ(mean, 4.0);
  ExpectRunTimeError(ERR_DIVISION_BY_ZERO, "deviation of none",
                     [&] { StandardDeviation(empty, mean); });
  ExpectRunTimeError(ERR_DIVISION_BY_ZERO, "mean of none", [&] { ArithmeticMean(empty); });
  ExpectRunTimeError(ERR_DIVISION_BY_ZERO, "geometric of none", [&] { GeometricMean(empty); });
  ExpectRunTimeError(ERR_DIVISION_BY_ZERO, "reciprocals cancel", [&] { HarmonicMean(cancel); });
  ExpectRunTimeError(ERR_ILLEGAL_FUNCTION_CALL, "negative product",
                     [&] { GeometricMean(negative); });
  ExpectRunTimeError(ERR_ILLEGAL_FUNCTION_CALL, "count beyond 500", [&] { Summation(corrupt); });
  corrupt[0] = -1;
  ExpectRunTimeError(ERR_ILLEGAL_FUNCTION_CALL, "negative count", [&] { Summation(corrupt); });
  // None of these fits a signed 16-bit integer, and NaN compares false with any bound; all must
  // still end in the same error.
  for (double count : {40000.0, -1e300, std::nan("")}) {
    corrupt[0] = count;
    ExpectRunTimeError(ERR_ILLEGAL_FUNCTION_CALL, "count far outside", [&] { Summation(corrupt); });
  }
  const auto huge = Stats({1.5e308, 1.5e308});
  ExpectRunTimeError(ERR_OVERFLOW, "sum overflows", [&] { Summation(huge); });
  ExpectRunTimeError(ERR_OVERFLOW, "squares overflow", [&] { QuadraticMean(huge); });
  // A single value is its own mean even when negative, unlike -2 and 4 above, whose product -8 has
  // no real square root.
  EXPECT_EQ(GeometricMean(Stats({-8})), -8.0);
}

TEST(Statistics, GeometricMeanWhereTheProductLeavesTheRange) {
  std::array<double, STAT_ARRAY_SIZE> a{};
  a[0] = 400;
  // The product would be 1e100000, far beyond a double, yet its 400th root is 1e250. Dividing by
  // the expected root makes the tolerance relative.
  for (int k = 1; k <= 400; ++k) a[k] = k % 2 ? 1e300 : 1e200;
  EXPECT_NEAR(GeometricMean(a) / 1e250, 1.0, 1e-12);
  for (int k = 1; k <= 400; ++k) a[k] = k % 2 ? 1e-300 : -1e-200;  // 200 negatives
  EXPECT_NEAR(GeometricMean(a) / 1e-250, 1.0, 1e-12);
  a[1] = 1e-300;
  a[0] = 399;  // 199 negatives
  ExpectRunTimeError(ERR_ILLEGAL_FUNCTION_CALL, "odd negatives", [&] { GeometricMean(a); });
}

}  // namespace
}  // namespace calcmod
