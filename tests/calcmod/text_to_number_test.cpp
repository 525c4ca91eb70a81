// Reading number texts, decimal, "&h" and "&o".

#include "calcmod/text_to_number.h"

#include <gtest/gtest.h>

#include "calcmod/run_time_error.h"
#include "expect_run_time_error.h"

namespace calcmod {
namespace {

struct ReadCase {
  const char* text;
  double value;
};

TEST(TextToNumber, DecimalTexts) {
  const ReadCase cases[] = {
      {"", 0},
      {"abc", 0},
      {" 1234.5", 1234.5},
      {"\t\n 12", 12},
      {"-.5", -0.5},
      {"+7", 7},
      {".05", 0.05},
      {"5.", 5},
      {"1D+15", 1e15},
      {"1d-16", 1e-16},
      {"2.5E3", 2500},
      {"2.5e", 2.5},  // an exponent letter without digits is not read
      {"2.5E+", 2.5},
      {"1.2.3", 1.2},  // the second point ends the number
      {"12abc", 12},
      {"3+4i", 3},  // reading stops at the sign of an imaginary part
      {"- 5", 0},   // a sign needs digits right behind it
      {".", 0},
      {"1D-400", 0},  // below the double range
      {"000000000000000000000000001", 1},
      {"0.0000000000000000000000000001D+28", 1},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(TextToNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(TextToNumber, HexAndOctUseSixteenThenThirtyTwoBits) {
  const ReadCase cases[] = {
      {"&hFF", 255},
      {"&HFFFF", -1},
      {"&h8000", -32768},
      {"&h7FFF", 32767},
      {"&h10000", 65536},
      {"&hFFFFFFFF", -1},
      {"&h80000000", -2147483648.0},
      {"&h7fffffff", 2147483647},
      {"&o177777", -1},
      {"&O777", 511},
      {"&o200000", 65536},
      {"&o37777777777", -1},
      {"&h", 0},
      {"&hG1", 0},
      {"&o78", 7},
      {"  &h1A", 26},
      {"&h 1A", 26},
      {"&b101", 0},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(TextToNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(TextToNumber, ValuesTooLargeRaiseOverflow) {
  for (const char* text :
       {"1D+309", "-9.9E999", "1e99999999999999999999", "&h100000000", "&o40000000000"}) {
    ExpectRunTimeError(ERR_OVERFLOW, text, [text] { TextToNumber(text); });
  }
  EXPECT_EQ(TextToNumber("1.7976931348623157D+308"), 1.7976931348623157e308);
  // The largest double shows rounded up beyond itself; that text reads back as it.
  EXPECT_EQ(TextToNumber("-1.79769313486232D+308"), -1.7976931348623157e308);
  ExpectRunTimeError(ERR_OVERFLOW, "1.79769313486233D+308",
                     [] { TextToNumber("1.79769313486233D+308"); });
}

}  // namespace
}  // namespace calcmod
