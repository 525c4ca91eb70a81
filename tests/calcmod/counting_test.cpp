// n!, permutations and combinations.

#include "calcmod/counting.h"

#include <gtest/gtest.h>

#include "calcmod/number_text.h"
#include "calcmod/run_time_error.h"
#include "expect_run_time_error.h"

namespace calcmod {
namespace {

TEST(Factorial, MagnitudeThenIntegerPart) {
  struct Case {
    double n;
    const char* shown;
  } const cases[] = {
      {0, " 1"},
      {1, " 1"},
      {5, " 120"},
      {-4.7, " 24"},
      {0.9, " 1"},
      {20, " 2.43290200817664D+18"},
      {170, " 7.257415615308D+306"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberToText(Factorial(c.n)), c.shown) << c.n;
  for (double n : {171.0, 1e300, 9007199254740993.0}) {
    ExpectRunTimeError(ERR_OVERFLOW, "n!", [n] { Factorial(n); });
  }
}

TEST(Counting, PermutationsAndCombinations) {
  struct Case {
    double n, r, perm, comb;
  } const cases[] = {
      {5, 2, 20, 10},
      {5, 0, 1, 1},
      {5, 5, 120, 1},
      {10, 3, 720, 120},
      {52, 5, 311875200, 2598960},
      {5, 7, 0, 0},  // r beyond n: no way to choose, not one
      {0, 1, 0, 0},
      {5, 6, 0, 0},
      {2.5, 1, 2.5, 2.5},  // not whole: counted as given
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PermutationCount(c.n, c.r), c.perm) << c.n << " P " << c.r;
    EXPECT_EQ(CombinationCount(c.n, c.r), c.comb) << c.n << " C " << c.r;
  }
}

TEST(Counting, ErrorsAreNegativeResultsAndLoopsEnd) {
  EXPECT_EQ(PermutationCount(200, 200), -ERR_OVERFLOW);
  EXPECT_EQ(CombinationCount(2000, 1000), -ERR_OVERFLOW);
  // A count that never changes k or m at this magnitude still ends by overflow.
  EXPECT_EQ(PermutationCount(1e17, 40), -ERR_OVERFLOW);
  EXPECT_EQ(CombinationCount(1e17, 5e16), -ERR_OVERFLOW);
  // A zero factor ends the product at once instead of counting on to n.
  EXPECT_EQ(PermutationCount(1e16, 1e16 + 4), 0);
}

}  // namespace
}  // namespace calcmod
