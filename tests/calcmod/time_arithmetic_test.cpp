/*
 * Checks the conversion between "hh:mm:ss" texts and second counts, and the sums and differences
 * built on it. Results wrap into one day, with the special case that 86400 stays "24:00:00"
 * instead of becoming midnight. Clock times are compared with the chrono library, the edges with
 * fixed tables. Counts that leave 32 bits must raise an overflow error before any wrapping hides
 * them.
 */
#include "calcmod/time_arithmetic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <string>

#include "calcmod/expect_run_time_error.h"
#include "calcmod/run_time_error.h"

namespace calcmod {
namespace {

// Gives an expected text that does not depend on the code under test. It suits counts from 0 up,
// since hh_mm_ss keeps the sign apart from its fields and the sign is not printed here.
std::string ClockText(int32_t seconds) {
  const std::chrono::hh_mm_ss<std::chrono::seconds> t{std::chrono::seconds{seconds}};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(t.hours().count()), int(t.minutes().count()),
                int(t.seconds().count()));
  return buf;
}

TEST(TimeText, RoundTripsClockTimes) {
  for (int32_t s = 0; s < SECONDS_PER_DAY; s += 7) {  // 7 is prime to 60: every field value
    int32_t count = s;
    const std::string text = SecondsToTime(count);
    ASSERT_EQ(text, ClockText(s));
    ASSERT_EQ(count, s);
    ASSERT_EQ(TimeToSeconds(text), s);
  }
}

TEST(TimeText, ReductionIntoOneDay) {
  struct Case {
    int32_t in;
    int32_t reduced;
    const char* text;
  };
  // SecondsToTime also writes the reduced count back to its argument. Positive whole days end at
  // 86400 and negative ones at 0, so 172800 gives "24:00:00" but -86400 gives "00:00:00".
  const Case cases[] = {
      {86400, 86400, "24:00:00"},
      {86401, 1, "00:00:01"},
      {172800, 86400, "24:00:00"},
      {-1, 86399, "23:59:59"},
      {-86400, 0, "00:00:00"},
      {94299, 7899, "02:11:39"},
      {INT32_MAX, 2147483647 % 86400, "03:14:07"},
      {INT32_MIN, 86400 - 2147483648LL % 86400, "20:45:52"},
  };
  for (const Case& c : cases) {
    int32_t s = c.in;
    EXPECT_EQ(SecondsToTime(s), c.text) << c.in;
    EXPECT_EQ(s, c.reduced) << c.in;
  }
}

TEST(TimeText, FieldsAreNotRangeChecked) {
  EXPECT_EQ(TimeToSeconds("01:30:15"), 5415);
  // 25 * 3600 + 70 * 60 + 99 = 94299, with no wrap on reading; the table above reduces the same
  // count to 02:11:39.
  EXPECT_EQ(TimeToSeconds("25:70:99"), 94299);
  EXPECT_EQ(TimeToSeconds("ab:cd:ef"), 0);
  EXPECT_EQ(TimeToSeconds(".5:00:00"), 1800);
  EXPECT_EQ(TimeToSeconds(""), 0);
}

TEST(TimeMath, WorkedExamples) {
  EXPECT_EQ(AddHours("12:00:00", 12), "24:00:00");
  EXPECT_EQ(AddHours(AddMinutes(AddSeconds("12:00:00", 1), 0), 12), "00:00:01");
  EXPECT_EQ(AddHours("00:30:00", -1), "23:30:00");
  EXPECT_EQ(AddHours("10:00:00", 1.5f), "11:30:00");
  EXPECT_EQ(AddMinutes("10:00:00", 0.5f), "10:00:30");
  // A quarter of a minute back is -15 seconds, which wraps to 86385.
  EXPECT_EQ(AddMinutes("00:00:00", -0.25f), "23:59:45");
  EXPECT_EQ(AddSeconds("23:59:59", 2), "00:00:01");
  EXPECT_EQ(AddSeconds("00:00:00", -86400 * 3 - 1), "23:59:59");
}

TEST(TimeMath, DifferenceIsTheForwardDistance) {
  EXPECT_EQ(TimeDifference("22:00:00", "01:00:00"), "03:00:00");
  EXPECT_EQ(TimeDifference("01:00:00", "22:00:00"), "21:00:00");
  EXPECT_EQ(TimeDifference("08:15:00", "08:15:00"), "00:00:00");
  EXPECT_EQ(TimeDifference("08:30:00", "08:15:00"), "23:45:00");
  // A full day apart stays 24:00:00, while equal times give 00:00:00. In the next case 362439
  // seconds lose four days and leave 16839.
  EXPECT_EQ(TimeDifference("00:00:00", "24:00:00"), "24:00:00");
  EXPECT_EQ(TimeDifference("00:00:00", "99:99:99"), "04:40:39");
}

TEST(TimeMath, CountsBeyondThirtyTwoBitsOverflow) {
  // 1e6 hours are 3.6e9 seconds, above the 32-bit limit of about 2.147e9.
  ExpectRunTimeError(ERR_OVERFLOW, "AddHours(\"00:00:00\", 1e6f)",
                     [] { AddHours("00:00:00", 1e6f); });
  ExpectRunTimeError(ERR_OVERFLOW, "AddHours(\"00:00:00\", -1e6f)",
                     [] { AddHours("00:00:00", -1e6f); });
  ExpectRunTimeError(ERR_OVERFLOW, "AddMinutes(\"00:00:00\", 3.4e38f)",
                     [] { AddMinutes("00:00:00", 3.4e38f); });
  ExpectRunTimeError(ERR_OVERFLOW, "AddSeconds(\"23:59:59\", INT32_MAX)",
                     [] { AddSeconds("23:59:59", INT32_MAX); });
  EXPECT_EQ(AddSeconds("00:00:00", INT32_MAX), "03:14:07");
  // An E with no digits behind it adds nothing, so "9E" counts as 9.
  EXPECT_EQ(TimeDifference("00:00:00", "9E:9E:9E"), TimeDifference("00:00:00", "09:09:09"));
}

}  // namespace
}  // namespace calcmod
