// Checked arithmetic and range-checked integer conversions.

#include "calcmod/checked_math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "calcmod/run_time_error.h"
#include "expect_run_time_error.h"

namespace calcmod {
namespace {

TEST(CheckedMath, ErrorsByOperation) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    // Lambdas without captures convert to this plain pointer, so they share the table with
    // functions passed by name, such as CheckedSqrt. Operands fixed inside a lambda leave x as the
    // only input.
    double (*run)(double);
    double x;
    int16_t error;
  } const cases[] = {
      {"1e308 * 10", [](double x) { return CheckedMultiply(x, 10); }, 1e308, ERR_OVERFLOW},
      {"1e308 + 1e308", [](double x) { return CheckedAdd(x, x); }, 1e308, ERR_OVERFLOW},
      {"-1e308 - 1e308", [](double x) { return CheckedSubtract(x, -x); }, -1e308, ERR_OVERFLOW},
      {"1 / 0", [](double x) { return CheckedDivide(1, x); }, 0, ERR_DIVISION_BY_ZERO},
      {"0 / 0", [](double x) { return CheckedDivide(x, x); }, 0, ERR_DIVISION_BY_ZERO},
      {"1 / -0", [](double x) { return CheckedDivide(1, x); }, -0.0, ERR_DIVISION_BY_ZERO},
      {"SQR -1", CheckedSqrt, -1, ERR_ILLEGAL_FUNCTION_CALL},
      {"LN 0", CheckedLog, 0, ERR_ILLEGAL_FUNCTION_CALL},
      {"LN NaN", CheckedLog, nan, ERR_ILLEGAL_FUNCTION_CALL},
      {"EXP 710", CheckedExp, 710, ERR_OVERFLOW},
      {"-2 ^ 1.5", [](double x) { return CheckedPower(x, 1.5); }, -2, ERR_ILLEGAL_FUNCTION_CALL},
      {"0 ^ -2", [](double x) { return CheckedPower(x, -2); }, 0, ERR_DIVISION_BY_ZERO},
      {"2 ^ 1024", [](double x) { return CheckedPower(x, 1024); }, 2, ERR_OVERFLOW},
  };
  for (const Case& c : cases) {
    ExpectRunTimeError(c.error, c.what, [&c] { c.run(c.x); });
  }
  // Underflow is no error: the result simply becomes 0.
  EXPECT_EQ(CheckedExp(-1000), 0);
  // A negative base is fine with a whole exponent, unlike the 1.5 in the table.
  EXPECT_EQ(CheckedPower(-2, 3), -8);
}

TEST(CheckedMath, SingleRange) {
  EXPECT_EQ(CheckedSingle(3.4028235e38), std::numeric_limits<float>::max());
  // Just below the point where the single would round to infinity.
  EXPECT_EQ(CheckedSingle(0x1.fffffefffffffp127), std::numeric_limits<float>::max());
  // This value lies exactly halfway between the largest single, 2^128 - 2^104, and 2^128. The tie
  // would go to the even side, which is infinity, so it is the first positive double to fail.
  ExpectRunTimeError(ERR_OVERFLOW, "2^128 - 2^103", [] { CheckedSingle(0x1.ffffffp127); });
  ExpectRunTimeError(ERR_OVERFLOW, "-1e39", [] { CheckedSingle(-1e39); });
}

TEST(CheckedMath, IntegerConversions) {
  EXPECT_EQ(RoundToInt16(2.5), 2);
  EXPECT_EQ(RoundToInt16(3.5), 4);
  EXPECT_EQ(RoundToInt16(-2.5), -2);
  // The range applies to the rounded value, so 32767.4 passes although it exceeds 32767.
  EXPECT_EQ(RoundToInt16(32767.4), 32767);
  EXPECT_EQ(RoundToInt16(-32768.5), -32768);  // ties to even stay in range
  EXPECT_EQ(RoundToInt32(2147483647.4), 2147483647);
  EXPECT_EQ(FloorToInt16(-2.5), -3);
  EXPECT_EQ(TruncToInt32(-2.5), -2);
  // 32767.5 is a tie that goes to the even 32768, one too many. NaN compares false with both
  // limits, so the check must reject it too.
  for (double x : {32767.5, -32769.0, 1e300, std::numeric_limits<double>::quiet_NaN()}) {
    ExpectRunTimeError(ERR_OVERFLOW, "16-bit", [x] { RoundToInt16(x); });
  }
  for (double x : {2147483647.5, -2147483649.0, HUGE_VAL}) {
    ExpectRunTimeError(ERR_OVERFLOW, "32-bit", [x] { RoundToInt32(x); });
  }
  // Floor takes -32768.5 to -32769, out of range, where rounding gave -32768.
  ExpectRunTimeError(ERR_OVERFLOW, "floor", [] { FloorToInt16(-32768.5); });
  EXPECT_EQ(NarrowToInt32(INT32_MIN), INT32_MIN);
  EXPECT_EQ(NarrowToInt32(INT32_MAX), INT32_MAX);
  // The sums are made in 64 bits so they don't overflow themselves. INT64_MIN has only zeros in
  // its low 32 bits, so a bare cast would quietly give 0.
  for (int64_t v : {int64_t{INT32_MAX} + 1, int64_t{INT32_MIN} - 1, INT64_MIN}) {
    ExpectRunTimeError(ERR_OVERFLOW, "narrow", [v] { NarrowToInt32(v); });
  }
}

}  // namespace
}  // namespace calcmod
