#pragma once
// Calendar arithmetic on date texts "mm/dd/yyyy" and day numbers (Julian day
// numbers of the proleptic Gregorian calendar; 01/01/2000 is day 2451545).
// Fields that are not numbers read as 0; validity is decided by IsValidDate
// alone. A result outside the 32-bit ranges raises RunTimeError(6).

#include <cstdint>
#include <string>
#include <string_view>

namespace calcmod {

int32_t DateToDayNumber(std::string_view date);
// Years 0 to 9999 take four characters (below 1000 with a leading blank, so
// the text is not valid); other years are written in full with their sign.
std::string DayNumberToDate(int32_t dayNumber);

std::string AddDays(std::string_view date, int32_t n);
std::string AddMonths(std::string_view date, int32_t n);  // day kept, even past month end
std::string AddYears(std::string_view date, int32_t n);
int32_t DateDifference(std::string_view a, std::string_view b);  // day number a - b
// True for an exact "mm/dd/yyyy" of a real day with a year of 1000 or more.
bool IsValidDate(std::string_view date);

// 1 (Sunday) to 7 (Saturday), from the same Gregorian day numbers as the
// dates themselves, century years included, so a date and its weekday agree.
int16_t DayOfWeek(int16_t month, int16_t day, int16_t year);
std::string WeekdayName(int k);  // "Sun".."Sat" for 1..7, else ""
std::string MonthName(int k);    // "January".."December" for 1..12, else ""

// The approximate years, months and days of n days, e.g. " 1 Yrs 01 Mos 03 Days"
// for 400; empty when n is below 32.
std::string DateDiffBreakdown(int32_t n);

}  // namespace calcmod
