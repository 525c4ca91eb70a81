/*
 * Checks the random generator, whose whole memory is the State array passed to each call. SeedText
 * joins its parts into a fixed-length text, SeedRandom fills the state from it, and NextRandom
 * then changes the state with each draw. Entries 1-55 hold the lagged values, 56-97 the shuffle
 * table, 98 and 99 the two lag positions and 100 the last output. The distributions draw from the
 * same state, so the order of calls decides the values.
 */
#include "calcmod/random_generator.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <string>

#include "calcmod/expect_run_time_error.h"
#include "calcmod/run_time_error.h"

namespace calcmod {
namespace {

using State = std::array<int32_t, RANDOM_STATE_SIZE>;

const std::string NOTICE = "TALLYPOP pop-up calculator. All rights reserved.";

State Seeded(const std::string& seconds) {
  State s{};
  SeedRandom(SeedText(NOTICE + " ", "12-20-2026", "02:09:05", seconds), s);
  return s;
}

TEST(RandomSeed, SeedTextIsCutOrPaddedTo97Characters) {
  // The notice with its blank takes 49 characters, and date, time and seconds take 10 + 8 + 5, so
  // blanks fill the text from position 72.
  const std::string text = SeedText(NOTICE + " ", "12-20-2026", "02:09:05", " 7745");
  ASSERT_EQ(text.size(), SEED_TEXT_LENGTH);
  EXPECT_EQ(text.substr(0, 49), NOTICE + " ");
  EXPECT_EQ(text.substr(49, 23), "12-20-202602:09:05 7745");
  EXPECT_EQ(text.find_first_not_of(' ', 72), std::string::npos);
  EXPECT_EQ(SeedText(std::string(120, 'x'), "", "", ""), std::string(97, 'x'));
}

TEST(RandomSeed, SeedingIsDeterministicAndSetsTheIndices) {
  const State a = Seeded(" 7745");
  EXPECT_EQ(a[98], 55);
  EXPECT_EQ(a[99], 24);
  EXPECT_EQ(a[100], 77);
  EXPECT_EQ(a, Seeded(" 7745"));
  EXPECT_NE(a, Seeded(" 7746"));
  // A blank-padded short text seeds like the same text written out in full.
  State shortSeed{};
  State fullSeed{};
  SeedRandom("abc", shortSeed);
  SeedRandom("abc" + std::string(94, ' '), fullSeed);
  EXPECT_EQ(shortSeed, fullSeed);
}

// A draw subtracts the entry at the second lag from the one at the first and stores the result
// there. The last output picks a table entry, which is returned and then replaced by the new
// difference.
TEST(RandomGenerator, LagsAndShuffleStepByStep) {
  State s{};
  s[55] = 100;
  s[24] = 300;
  s[51] = 777;
  s[98] = 55;
  s[99] = 24;
  s[100] = -5;  // the remainder keeps this sign: entry -5 + 56 = 51
  EXPECT_EQ(NextRandom(s), 777);
  EXPECT_EQ(s[55], 999999800);  // 100 - 300, raised by 10^9
  EXPECT_EQ(s[51], 999999800);
  EXPECT_EQ(s[98], 54);
  EXPECT_EQ(s[99], 23);
  EXPECT_EQ(s[100], 777);
  s[77] = 4242;  // 777 mod 42 = 21: entry 77
  EXPECT_EQ(NextRandom(s), 4242);
  EXPECT_EQ(s[77], 0);  // 0 - 0 from entries 54 and 23
  // A position of 1 must wrap to 55, because entry 0 is not part of the lags.
  s[98] = 1;
  s[99] = 1;
  NextRandom(s);
  EXPECT_EQ(s[98], 55);
  EXPECT_EQ(s[99], 55);
}

TEST(RandomGenerator, DifferencesBeyond32BitsStayInRange) {
  State s{};
  s[55] = INT32_MAX;
  s[24] = -2000000000;
  s[98] = 55;
  s[99] = 24;
  NextRandom(s);
  EXPECT_EQ(s[55], 147483647);  // 4147483647 reduced modulo 10^9
  State high{};
  // Nothing is compared here; the draws only have to run through on extreme seed bytes.
  SeedRandom(std::string(97, '\xFF'), high);  // largest products of the seeding
  for (int k = 0; k < 1000; ++k) NextRandom(high);
  s.fill(0);
  s[98] = -5;  // a damaged index restarts the lags
  s[99] = 1000;
  NextRandom(s);
  EXPECT_EQ(s[98], 54);
  EXPECT_EQ(s[99], 23);
}

TEST(RandomGenerator, EachDrawTouchesOnlyItsLagShuffleAndIndexEntries) {
  State s = Seeded(" 12345");
  for (int draw = 0; draw < 2000; ++draw) {
    const State before = s;
    const int32_t i = before[98];
    // The table entry depends on the output of the draw before, so it must be worked out from the
    // old state.
    const int32_t k = before[100] % 42 + 56;
    NextRandom(s);
    for (int e = 1; e <= 97; ++e) {
      if (e != i && e != k) {
        ASSERT_EQ(s[e], before[e]) << "draw " << draw << " entry " << e;
      }
    }
    ASSERT_GE(i, 1);
    ASSERT_LE(i, 55);
    // A negative last output gives a remainder down to -41 and so an entry below 56, which is why
    // the table range is checked only for the others.
    if (before[100] >= 0) {
      ASSERT_GE(k, 56);
      ASSERT_LE(k, 97);
    }
  }
}

TEST(RandomDistributions, RangedUsesTheRawValueNotTheSingle) {
  State s{};
  s[98] = 55;
  s[99] = 24;
  s[56] = 123456789;  // last output 0 picks entry 56
  EXPECT_DOUBLE_EQ(RangedRandom(0, 1, s), 0.123456789);
  // The first draw put 0 into entry 56 and its output into entry 100. Both are set again so that
  // the second draw returns the same raw value.
  s[56] = 123456789;
  s[100] = 0;
  EXPECT_EQ(UniformRandom(s), 0.123456789f);
}

TEST(RandomDistributions, ZeroUniformValueIsAnIllegalCall) {
  State zero{};
  zero[98] = 55;
  zero[99] = 24;
  State again = zero;
  ExpectRunTimeError(ERR_ILLEGAL_FUNCTION_CALL, "exponential", [&] { ExponentialRandom(1, zero); });
  ExpectRunTimeError(ERR_ILLEGAL_FUNCTION_CALL, "normal", [&] { NormalRandom(0, 1, again); });
}

// The seed is fixed, so the sums repeat exactly. The mean of 20000 uniform values has a standard
// error of about 0.002, well inside the 0.01 allowed.
TEST(RandomDistributions, SampleMomentsMatchTheParameters) {
  State s = Seeded(" 777");
  constexpr int N = 20000;
  double uniform = 0, ranged = 0, expo = 0, normal = 0, normalSquares = 0;
  for (int k = 0; k < N; ++k) {
    uniform += UniformRandom(s);
    ranged += RangedRandom(10, 20, s);
    expo += ExponentialRandom(3, s);
    const double z = NormalRandom(5, 2, s);
    normal += z;
    // Squares are taken around the true mean 5, not the sample mean.
    normalSquares += (z - 5) * (z - 5);
  }
  EXPECT_NEAR(uniform / N, 0.5, 0.01);
  EXPECT_NEAR(ranged / N, 15, 0.1);
  EXPECT_NEAR(expo / N, 3, 0.1);
  EXPECT_NEAR(normal / N, 5, 0.05);
  EXPECT_NEAR(std::sqrt(normalSquares / N), 2, 0.05);
}

}  // namespace
}  // namespace calcmod
