/*
 * Checks the date routines against std::chrono and against worked values. Dates are texts with the
 * month in characters 1-2, the day in 4-5 and the year from 7 on; DateToDayNumber turns one into a
 * Julian day number and DayNumberToDate writes it back. Day steps and differences are exact on
 * that number, while month and year steps change only those fields and may name a day that does
 * not exist. IsValidDate is the separate, stricter check that finds such results.
 */
#include "calcmod/date_arithmetic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <string>

#include "calcmod/expect_run_time_error.h"
#include "calcmod/run_time_error.h"

namespace calcmod {
namespace {

namespace chr = std::chrono;

// Julian day number of 1970-01-01, the epoch of sys_days.
constexpr int64_t UNIX_EPOCH_DAY_NUMBER = 2440588;

// The year is not padded, so below 1000 this text can differ from the one DayNumberToDate writes.
std::string Text(unsigned m, unsigned d, int y) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%d", m, d, y);
  return buf;
}

TEST(DayNumber, AgreesWithProlepticGregorianCalendar) {
  // Every 97th day from 4001 BC (year -4000) to 9999, crossing year 0 and
  // every kind of leap century.
  const chr::sys_days first = chr::year{-4000} / 1 / 1;
  const chr::sys_days last = chr::year{9999} / 12 / 31;
  // 97 is no multiple of 7, so the roughly 52,700 dates also run through all the weekdays.
  for (chr::sys_days day = first; day <= last; day += chr::days{97}) {
    const chr::year_month_day ymd{day};
    const int y = int(ymd.year());
    const unsigned m = unsigned(ymd.month());
    const unsigned d = unsigned(ymd.day());
    // sys_days counts from 1970-01-01: 2000-01-01 is 10957 there, and 10957 + 2440588 = 2451545.
    const int64_t want = day.time_since_epoch().count() + UNIX_EPOCH_DAY_NUMBER;
    const std::string text = Text(m, d, y);
    ASSERT_EQ(DateToDayNumber(text), want) << text;
    const std::string back = DayNumberToDate(static_cast<int32_t>(want));
    ASSERT_EQ(DateToDayNumber(back), want) << text << " written as " << back;
    // Year 999 is written with a blank before it, so for small years only the day number is
    // compared, not the text.
    if (y >= 1000) {
      ASSERT_EQ(back, text);
    }
    const int weekday = int(chr::weekday{day}.c_encoding()) + 1;  // Sunday = 1
    ASSERT_EQ(DayOfWeek(int16_t(m), int16_t(d), int16_t(y)), weekday) << text;
  }
}

// 2000 is a leap year and 1900 is not, hence 2 days against 1 from February 28 to March 1.
TEST(DayNumber, WorkedExamples) {
  EXPECT_EQ(DateToDayNumber("01/01/2000"), 2451545);
  EXPECT_EQ(DayNumberToDate(2451545), "01/01/2000");
  EXPECT_EQ(DateDifference("03/01/2000", "02/28/2000"), 2);
  EXPECT_EQ(DateDifference("03/01/1900", "02/28/1900"), 1);
  EXPECT_EQ(DateDifference("02/28/1900", "03/01/1900"), -1);
  EXPECT_EQ(DayOfWeek(1, 1, 2000), 7);
  EXPECT_EQ(DayOfWeek(12, 31, 1999), 6);
}

// Month 0 counts as the month before January and day 0 as the day before the 1st. 01/01/0000 is
// 1721060; month 0 starts 31 days earlier at 1721029, and its day 0 is 1721028.
TEST(DayNumber, FieldsThatAreNotNumbersReadAsZero) {
  // "00/00/0000" is the origin of the DateDiff breakdown.
  EXPECT_EQ(DateToDayNumber("00/00/0000"), 1721028);
  EXPECT_EQ(DateToDayNumber("xx/yy/zzzz"), 1721028);
  EXPECT_EQ(DateToDayNumber(""), 1721028);
  // In "1/1" the second 1 is character 3, where a separator belongs, so the day field is empty and
  // reads as 0.
  EXPECT_EQ(DateToDayNumber("1/1"), DateToDayNumber("01/00/0000"));  // day is characters 4-5
}

TEST(DayNumber, YearsBeyondFourDigitsKeepTheirSign) {
  EXPECT_EQ(AddDays("12/31/9999", 1), "01/01/10000");
  EXPECT_FALSE(IsValidDate(AddDays("12/31/9999", 1)));
  EXPECT_EQ(AddYears(AddDays("12/31/9999", 1), -9000), "01/01/1000");
  // 800000 days are about 2190 years, which leads to a negative year near -1190. The text must
  // still read back to the same day.
  const std::string early = AddDays("01/01/1000", -800000);
  EXPECT_FALSE(IsValidDate(early)) << early;
  EXPECT_EQ(AddDays(early, 800000), "01/01/1000");
  EXPECT_EQ(DayNumberToDate(DateToDayNumber("01/01/999")), "01/01/ 999");
  EXPECT_EQ(DayNumberToDate(DateToDayNumber("01/01/5")), "01/01/ 5");
  EXPECT_EQ(DayNumberToDate(DateToDayNumber("01/01/-5")), "01/01/-5");
}

TEST(DayNumber, OverflowIsARunTimeError) {
  ExpectRunTimeError(ERR_OVERFLOW, "AddDays(\"01/01/2000\", INT32_MAX)",
                     [] { AddDays("01/01/2000", INT32_MAX); });
  ExpectRunTimeError(ERR_OVERFLOW, "AddYears(\"01/01/2000\", INT32_MAX)",
                     [] { AddYears("01/01/2000", INT32_MAX); });
  ExpectRunTimeError(ERR_OVERFLOW, "AddYears(\"01/01/-2000\", INT32_MIN)",
                     [] { AddYears("01/01/-2000", INT32_MIN); });
  ExpectRunTimeError(ERR_OVERFLOW, "DateToDayNumber(\"01/01/9E99\")",
                     [] { DateToDayNumber("01/01/9E99"); });
  // Each date fits by itself, at about 1.83 billion days from zero on either side, but their
  // difference of about 3.65 billion exceeds 32 bits.
  ExpectRunTimeError(ERR_OVERFLOW, "DateDifference(\"01/01/5000000\", \"01/01/-5000000\")",
                     [] { DateDifference("01/01/5000000", "01/01/-5000000"); });
  // 2147483647 months are 178956970 years and 7 months, so January 2000 becomes August 178958970.
  // This succeeds although the day number of that date would not fit in 32 bits.
  EXPECT_EQ(AddMonths("01/01/2000", INT32_MAX), "08/01/178958970");
}

// "1/10/1990 " has ten characters but its separators are misplaced. "99/99/9E99" must give false,
// not the overflow error that a year of 9E99 raises in DateToDayNumber.
TEST(DateValidity, RejectsWhatIsNotAnExactDateText) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"02/29/2000", true},   {"02/29/2400", true},  {"12/31/9999", true},  {"01/01/1000", true},
      {"02/29/1900", false},  {"02/29/2100", false}, {"02/30/1990", false}, {"04/31/1990", false},
      {"00/10/1990", false},  {"13/10/1990", false}, {"1/10/1990 ", false}, {"01-10-1990", false},
      {"01/01/0999", false},  {"01/01/ 999", false}, {"01/01/-999", false}, {"01/00/1990", false},
      {"01/01/19900", false}, {"01/01/199", false},  {"", false},           {"99/99/9E99", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidDate(c.text), c.valid) << '"' << c.text << '"';
}

// Going below January borrows a year: May 1990 less 17 months passes January 1989 after 16 and
// ends in December 1988.
TEST(DateMath, AddMonthsKeepsTheDayAndCarriesYears) {
  struct Case {
    const char* date;
    int32_t n;
    const char* want;
  };
  const Case cases[] = {
      {"05/15/1990", -17, "12/15/1988"}, {"05/15/1990", 19, "12/15/1991"},
      {"05/15/1990", -5, "12/15/1989"},  {"05/15/1990", -4, "01/15/1990"},
      {"05/15/1990", -18, "11/15/1988"}, {"05/15/1990", 8, "01/15/1991"},
      {"12/15/1990", 12, "12/15/1991"},  {"01/31/2001", 1, "02/31/2001"},
      {"05/15/1990", 0, "05/15/1990"},   {"05/15/1990", -1200, "05/15/1890"},
  };
  for (const Case& c : cases) EXPECT_EQ(AddMonths(c.date, c.n), c.want) << c.date << " " << c.n;
  EXPECT_FALSE(IsValidDate(AddMonths("01/31/2001", 1)));
}

TEST(DateMath, AddYearsAndDays) {
  EXPECT_EQ(AddYears("02/29/2000", 1), "02/29/2001");
  EXPECT_FALSE(IsValidDate(AddYears("02/29/2000", 1)));
  EXPECT_EQ(AddYears("02/29/2000", -400), "02/29/1600");
  EXPECT_EQ(AddDays("02/28/2000", 1), "02/29/2000");
  EXPECT_EQ(AddDays("02/28/1900", 1), "03/01/1900");
  EXPECT_EQ(AddDays("01/01/2000", -1), "12/31/1999");
  EXPECT_EQ(AddDays("01/01/2000", 366), "01/01/2001");
}

// The parts are those of the date n days after "00/00/0000". For 400, 1721028 + 400 is January 3
// of year 1. A count of 31 still falls on December 31 before year 0 and gives an empty text.
TEST(DateMath, BreakdownOfADayCount) {
  struct Case {
    int32_t n;
    const char* want;
  };
  const Case cases[] = {
      {400, " 1 Yrs 01 Mos 03 Days"},
      {59, " 0 Yrs 01 Mos 28 Days"},
      {32, " 0 Yrs 01 Mos 01 Days"},
      {31, ""},
      {0, ""},
      {-5, ""},
      {32 + 366, " 1 Yrs 01 Mos 01 Days"},  // year 0 is a leap year
  };
  for (const Case& c : cases) EXPECT_EQ(DateDiffBreakdown(c.n), c.want) << c.n;
  EXPECT_THROW(DateDiffBreakdown(INT32_MAX), RunTimeError);
}

// Both loops run one number past each end of the table, where the name must be empty.
TEST(DateNames, TablesAndOutOfRangeNumbers) {
  const char* weekdays[] = {"", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", ""};
  for (int k = 0; k <= 8; ++k) EXPECT_EQ(WeekdayName(k), weekdays[k]) << k;
  const char* months[] = {"",     "January", "February",  "March",   "April",    "May",      "June",
                          "July", "August",  "September", "October", "November", "December", ""};
  for (int k = 0; k <= 13; ++k) EXPECT_EQ(MonthName(k), months[k]) << k;
  EXPECT_EQ(WeekdayName(-1), "");
  EXPECT_EQ(MonthName(-1), "");
}

TEST(DateNames, OneJanuary1900WasAMonday) {
  EXPECT_EQ(WeekdayName(DayOfWeek(1, 1, 1900)), "Mon");
  EXPECT_EQ(WeekdayName(DayOfWeek(3, 1, 2100)), "Mon");
  EXPECT_EQ(WeekdayName(DayOfWeek(11, 24, -4713)), "Mon");  // day number 0
}

}  // namespace
}  // namespace calcmod
