// Rounding to decimals and the Fix n text rules.

#include <gtest/gtest.h>

#include "calcmod/fix_format.h"
#include "calcmod/round_to_decimals.h"

namespace calcmod {
namespace {

TEST(RoundToDecimals, HalvesRoundTowardPlusInfinity) {
  struct Case {
    double v;
    int16_t n;
    double result;
  } const cases[] = {
      {2.5, 0, 3},         {-2.5, 0, -2},         {3.14159, 2, 3.14}, {2.999, 2, 3},
      {-0.006, 2, -0.01},  {-0.004, 2, 0},        {1250, -2, 1300},   {0.125, 2, 0.13},
      {1e300, 15, 1e300},  // nothing left to round: no overflow
      {-1e300, 2, -1e300}, {5e-324, 400, 5e-324},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(RoundToDecimals(c.v, c.n), c.result) << c.v << " to " << c.n;
  }
}

struct FixCase {
  const char* text;
  int16_t digits;
  const char* shown;
  double value;  // the display value after the rule (starts as 7)
};

TEST(FormatFixText, EqualsKeyBringsTheTextToFDecimals) {
  const FixCase cases[] = {
      {"12", 2, "12.00", 7},
      {" 12.5", 2, "12.50", 12.5},
      {" 3.14159", 2, "3.14", 3.14},
      {" 2.999", 2, "3.00", 3},
      {"1D+20", 2, "1.00D+20", 7},
      {"1.23456D+20", 2, "1.23D+20", 7},  // only the mantissa is rounded
      {"1.19999D+20", 2, "1.20D+20", 7},
      {"1.5D+20", 2, "1.50D+20", 7},
      {"9.999D+20", 2, "10.00D+20", 7},
      {" 2.5", 0, "3", 3},
      {"-2.5", 0, "-2", -2},
      {"1.5D+20", 0, "1.5D+20", 1.5e20},
      {" 12", 0, "12", 7},
      {"12.", 0, "12.", 7},  // nothing after the point: untouched
      {"-.004", 2, "0.00", 0},
      {" 1.5", 15, "1.500000000000000", 1.5},
  };
  for (const FixCase& c : cases) {
    const FixOutcome out = FormatFixText(c.text, 7, c.digits, EQUALS_KEY);
    EXPECT_TRUE(out.shown) << c.text;
    EXPECT_EQ(out.text, c.shown) << c.text << " Fix " << c.digits;
    EXPECT_DOUBLE_EQ(out.value, c.value) << c.text << " Fix " << c.digits;
  }
}

TEST(FormatFixText, OtherKeysFloatAndLongTexts) {
  // A function key or Float leaves the text as it is, blanks included.
  FixOutcome out = FormatFixText(" 3.14159", 3.14159, 2, 26);
  EXPECT_TRUE(out.shown);
  EXPECT_EQ(out.text, " 3.14159");
  EXPECT_EQ(out.value, 3.14159);
  out = FormatFixText(" 3.14159", 3.14159, -1, EQUALS_KEY);
  EXPECT_EQ(out.text, " 3.14159");

  // 26 characters or more: nothing rewritten, nothing shown.
  const std::string longText(26, '1');
  out = FormatFixText(longText, 1, 2, EQUALS_KEY);
  EXPECT_FALSE(out.shown);
  EXPECT_EQ(out.text, longText);
  EXPECT_TRUE(FormatFixText(std::string(25, '1'), 1, 2, EQUALS_KEY).shown);
}

}  // namespace
}  // namespace calcmod
