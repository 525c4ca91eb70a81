/*
 * Converts date texts to day numbers and back, and builds the other date operations on that pair.
 * Day counts, differences, weekdays and validity go through day numbers, whereas adding months or
 * years edits the month and year fields and copies the rest of the text. Sums are formed in 64
 * bits and narrowed at the end, so a result that does not fit raises an error instead of wrapping.
 * Fields are not checked on the way in.
 */
#include "calcmod/date_arithmetic.h"

#include <string>

#include "calcmod/checked_math.h"
#include "calcmod/number_text.h"
#include "calcmod/run_time_error.h"
#include "calcmod/text_fields.h"
#include "calcmod/text_to_number.h"

namespace calcmod {

namespace {

constexpr int64_t DAY_NUMBER_BIAS = 1721119;
constexpr int64_t DAYS_PER_400_YEARS = 146097;
constexpr int64_t DAYS_PER_4_YEARS = 1461;
// Day number of "00/00/0000": the origin of the DateDiff breakdown.
constexpr int64_t BREAKDOWN_ORIGIN = 1721028;
constexpr int32_t FIRST_VALID_YEAR = 1000;
constexpr std::string_view WEEKDAY_TABLE = "SunMonTueWedThuFriSat";
constexpr std::string_view MONTH_TABLE =
    "January  February March    April    May      June     July     August   "
    "SeptemberOctober  November December ";

// Rounds towards minus infinity where C++ division rounds towards zero. January of year 0 needs
// it: its March-based year is -1, which must fall in century -1 as year 99.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int32_t FieldValue(std::string_view text, size_t first, size_t count) {
  return RoundToInt32(TextToNumber(TextField(text, first, count)));
}

int32_t MonthField(std::string_view date) {
  return FieldValue(date, 0, 2);
}
int32_t DayField(std::string_view date) {
  return FieldValue(date, 3, 2);
}
// The year runs to the end of the text, so a year written in full reads back.
int32_t YearField(std::string_view date) {
  return FieldValue(date, 6, std::string_view::npos);
}

// Counts years from March, so that a leap day comes last. For 01/01/2000, mm = 10, yy = 1999, c =
// 19 and ya = 99: 693960 + 1 + 36159 + 1721119 + 306 = 2451545. A day past the month end simply
// runs on, 04/31 giving the number of 05/01.
int64_t DayNumberOf(int64_t m, int64_t d, int64_t y) {
  const int64_t mm = m > 2 ? m - 3 : m + 9;
  const int64_t yy = m > 2 ? y : y - 1;
  const int64_t c = FloorDiv(yy, 100);
  const int64_t ya = yy - 100 * c;
  return FloorDiv(DAYS_PER_400_YEARS * c, 4) + d + FloorDiv(DAYS_PER_4_YEARS * ya, 4) +
         DAY_NUMBER_BIAS + FloorDiv(153 * mm + 2, 5);
}

// A year is written as the last four characters of its general form (" 999",
// "2000", "-12"); one that needs more is written in full, so that its sign and
// digits are never lost.
std::string YearText(int32_t y) {
  const std::string general = NumberToText(double(y));
  if (y < -999 || y > 9999) return NumberToTextNoBlank(double(y));
  return general.size() > 4 ? general.substr(general.size() - 4) : general;
}

std::string DateText(int64_t m, int64_t d, int32_t y) {
  return TwoDigits(m) + "/" + TwoDigits(d) + "/" + YearText(y);
}

}  // namespace

int32_t DateToDayNumber(std::string_view date) {
  return NarrowToInt32(DayNumberOf(MonthField(date), DayField(date), YearField(date)));
}

// Undoes DayNumberOf by taking off centuries, then years, then months. Day 2451545 gives century
// 19, year 99, month index 10 and day 1, which is 01/01/2000 after the shift below.
std::string DayNumberToDate(int32_t dayNumber) {
  int64_t j = int64_t{dayNumber} - DAY_NUMBER_BIAS;
  int64_t y = FloorDiv(4 * j - 1, DAYS_PER_400_YEARS);
  j = 4 * j - 1 - DAYS_PER_400_YEARS * y;
  int64_t d = FloorDiv(j, 4);
  j = FloorDiv(4 * d + 3, DAYS_PER_4_YEARS);
  d = 4 * d + 3 - DAYS_PER_4_YEARS * j;
  d = FloorDiv(d + 4, 4);
  int64_t m = FloorDiv(5 * d - 3, 153);
  d = 5 * d - 3 - 153 * m;
  d = FloorDiv(d + 5, 5);
  y = 100 * y + j;
  // Index 0 is March and 9 is December; 10 and 11 are January and February of the next calendar
  // year.
  if (m < 10) {
    m += 3;
  } else {
    m -= 9;
    y += 1;
  }
  return DateText(m, d, NarrowToInt32(y));
}

std::string AddDays(std::string_view date, int32_t n) {
  return DayNumberToDate(NarrowToInt32(int64_t{DateToDayNumber(date)} + n));
}

std::string AddMonths(std::string_view date, int32_t n) {
  int64_t y = YearField(date);
  int64_t m = int64_t{MonthField(date)} + n;
  // 11/15/1999 plus 14 months makes m = 25: two years are added and m becomes 1, giving
  // 01/15/2001.
  if (m > 12 || m < -12) {
    y += m / 12;
    m %= 12;  // keeps the sign of m
  }
  if (m < 0) {
    m += 12;
    y -= 1;
  }
  // Must come after the steps above, which can leave 0: December plus 12 gives 24, then 0 with two
  // years added, and ends as month 12 one year on.
  if (m == 0) {
    m = 12;
    y -= 1;
  }
  return TwoDigits(m) + std::string(TextField(date, 2, 4)) + YearText(NarrowToInt32(y));
}

std::string AddYears(std::string_view date, int32_t n) {
  return std::string(TextField(date, 0, 6)) + YearText(NarrowToInt32(int64_t{YearField(date)} + n));
}

int32_t DateDifference(std::string_view a, std::string_view b) {
  return NarrowToInt32(int64_t{DateToDayNumber(a)} - DateToDayNumber(b));
}

bool IsValidDate(std::string_view date) {
  if (date.size() != 10) return false;
  try {
    // The round trip exposes impossible days and wrong separators: 02/30/2001 comes back as
    // 03/02/2001 and so differs.
    return YearField(date) >= FIRST_VALID_YEAR && DayNumberToDate(DateToDayNumber(date)) == date;
  } catch (const RunTimeError&) {
    return false;  // a field too large to be a date
  }
}

int16_t DayOfWeek(int16_t month, int16_t day, int16_t year) {
  // Day number 0 was a Monday, so day number + 1 counts from a Sunday.
  const int64_t sinceSunday = DayNumberOf(month, day, year) + 1;
  // The floored remainder stays within 0 to 6 even for negative day numbers. For 01/01/2000,
  // 2451546 leaves 6, so the result is 7, Saturday.
  return static_cast<int16_t>(sinceSunday - 7 * FloorDiv(sinceSunday, 7) + 1);
}

std::string WeekdayName(int k) {
  if (k < 1 || k > 7) return "";
  return std::string(WEEKDAY_TABLE.substr(3 * (k - 1), 3));
}

std::string MonthName(int k) {
  if (k < 1 || k > 12) return "";
  // Each name fills a slot of nine characters, so the padding has to be cut off; a changed table
  // must keep that width.
  std::string_view name = MONTH_TABLE.substr(9 * (k - 1), 9);
  return std::string(name.substr(0, name.find_last_not_of(' ') + 1));
}

std::string DateDiffBreakdown(int32_t n) {
  const std::string s = DayNumberToDate(NarrowToInt32(BREAKDOWN_ORIGIN + n));
  const std::string_view years = TextField(s, 6, std::string_view::npos);
  // 31 days from the origin is still 12/31 of year -1 and gives no text; 32 days is 01/01 of year
  // 0.
  if (TextToNumber(years) < 0) return "";
  return std::string(years) + " Yrs " + s.substr(0, 2) + " Mos " + s.substr(3, 2) + " Days";
}

}  // namespace calcmod
