// The error line of the function evaluator.

#include "calcmod/math_error_text.h"

#include <gtest/gtest.h>

namespace calcmod {
namespace {

// The sign of the code matters: 36 complains about x and -36 about the base n. Code 16 has its own
// overflow text, while 25 gets the same general one as 0. Each expected line is 25 characters
// long, so a shorter suffix needs trailing blanks, and an unlisted error such as 7 shows only its
// number.
TEST(MathErrorMessage, SuffixByFunctionCodeThenErrorNumber) {
  struct Case {
    int16_t code, error;
    const char* line;
  } const cases[] = {
      {9, 5, " Error 5: -1 >= x >= +1  "},     {9, 11, " Error 11: -1 >= x >= +1 "},
      {8, 5, " Error 5: where x <= +1  "},     {31, 5, " Error 5: LogE(x) x <= 0 "},
      {26, 5, " Error 5: Log10(x) x <= 0"},    {36, 11, " Error 11: LogN(x) x <= 0"},
      {-36, 5, " Error 5: LogN(x) n <= 0 "},   {16, 6, " Error 6: Overflow       "},
      {16, 5, " Error 5: x\xFBn where x<=0 "}, {16, 11, " Error 11: x\xFBn where x<=0"},
      {0, 6, " Error 6:  OverFlow      "},     {25, 6, " Error 6:  OverFlow      "},
      {0, 5, " Error 5:  Illegal Call  "},     {0, 11, " Error 11: Division by 0 "},
      {0, 7, " Error 7                 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MathErrorMessage(" Error", c.code, c.error), c.line)
        << "code " << c.code << " error " << c.error;
  }
}

}  // namespace
}  // namespace calcmod
