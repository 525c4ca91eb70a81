// The general number form of doubles and singles.

#include "calcmod/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calcmod/run_time_error.h"
#include "expect_run_time_error.h"

namespace calcmod {
namespace {

struct DoubleCase {
  double value;
  const char* text;
};

TEST(NumberToText, DoubleLayoutAndRounding) {
  const DoubleCase cases[] = {
      {0.0, " 0"},
      {-0.0, " 0"},  // negative zero is not negative
      {1234.5, " 1234.5"},
      {0.05, " .05"},
      {-0.5, "-.5"},
      {1.0 / 3.0, " .333333333333333"},
      {2.0 / 3.0, " .666666666666667"},
      {100, " 100"},
      {999999999999999.0, " 999999999999999"},
      {1e15, " 1D+15"},
      {1e-15, " .000000000000001"},
      {1e-16, " 1D-16"},
      {1.5e300, " 1.5D+300"},
      {-1.5e-300, "-1.5D-300"},
      {123456789012345678.0, " 1.23456789012346D+17"},
      // Carries through a run of nines.
      {9.9999999999999982, " 10"},                   // the double just below 10
      {999999999999999.9, " 1D+15"},                 // the carry crosses into exponent form
      {0.99999999999999994, " 1"},                   // the double just below 1
      {-99999999999999.984375, "-100000000000000"},  // exact: first dropped digit 8
      {0.30000000000000004, " .3"},
      // The first dropped digit decides, not a shorter printed string.
      {0.1, " .1"},
      {1.0000000000000049, " 1"},  // exact value 1.00000000000000488...
      {1.00000000000000511, " 1.00000000000001"},
      {5e-324, " 4.94065645841247D-324"},
      {std::numeric_limits<double>::max(), " 1.79769313486232D+308"},
      {12.5, " 12.5"},
      {1e100, " 1D+100"},
      {1.25e-5, " .0000125"},
      {123456789012345.0, " 123456789012345"},
      {0.000123456789012345, " 1.23456789012345D-04"},
  };
  for (const DoubleCase& c : cases) {
    EXPECT_EQ(NumberToText(c.value), c.text) << "value " << c.value;
  }
}

TEST(NumberToText, ExactHalfRoundsUp) {
  // 2^-1 * odd: these decimals terminate exactly at the 16th digit with a 5.
  EXPECT_EQ(NumberToText(0.1000000000000005), " .100000000000001");
  // 2^53 + 2 = 9007199254740994: sixteen digits, last one 4 rounds down.
  EXPECT_EQ(NumberToText(9007199254740994.0), " 9.00719925474099D+15");
  // 1125899906842624.5 has digit 16 = 4, 1125899906842625 has 5 exactly.
  EXPECT_EQ(NumberToText(1125899906842625.0), " 1.12589990684263D+15");
  EXPECT_EQ(NumberToText(-1125899906842625.0), "-1.12589990684263D+15");
}

struct SingleCase {
  float value;
  const char* text;
};

TEST(NumberToText, SingleLayoutAndRounding) {
  const SingleCase cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {1234567.0f, " 1234567"},
      {1e7f, " 1E+07"},
      {0.0000001f, " .0000001"},
      {1e-8f, " 1E-08"},
      {0.1f, " .1"},  // exact value .100000001490116...
      {-2.25f, "-2.25"},
      {12345678.0f, " 1.234568E+07"},
      {9999999.5f, " 1E+07"},
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
  };
  for (const SingleCase& c : cases) {
    EXPECT_EQ(NumberToText(c.value), c.text) << "value " << c.value;
  }
}

TEST(NumberToText, NoBlankVariantKeepsTheMinus) {
  EXPECT_EQ(NumberToTextNoBlank(12.0), "12");
  EXPECT_EQ(NumberToTextNoBlank(-12.0), "-12");
  EXPECT_EQ(NumberToTextNoBlank(2.5f), "2.5");
}

TEST(NumberToText, InfinityAndNaNNeverBecomeText) {
  ExpectRunTimeError(ERR_OVERFLOW, "inf", [] { NumberToText(HUGE_VAL); });
  ExpectRunTimeError(ERR_OVERFLOW, "-inf", [] { NumberToText(-HUGE_VALF); });
  ExpectRunTimeError(ERR_ILLEGAL_FUNCTION_CALL, "nan",
                     [] { NumberToText(std::numeric_limits<double>::quiet_NaN()); });
}

}  // namespace
}  // namespace calcmod
