#pragma once
// The texts of dates "mm/dd/yyyy" and times "hh:mm:ss". Fields are read as
// number texts (an unreadable field reads as 0; the separators are not
// examined); written fields have two digits with a leading zero, and the
// year is the last four characters of its general form (a year below 1000
// shows with a leading blank, which the date validity test rejects).

#include <cstdint>
#include <string>

namespace calcmod {

struct DateFields {
  int32_t month = 0;
  int32_t day = 0;
  int32_t year = 0;
};

// Month in characters 1-2, day in 4-5, year in 7-10 (missing characters read
// as nothing). A field beyond the 32-bit range raises RunTimeError(ERR_OVERFLOW).
DateFields ReadDateText(const std::string& text);
std::string WriteDateText(int32_t month, int32_t day, int32_t year);

// 3600 hours (characters 1-2) + 60 minutes (4-5) + seconds (the last two
// characters), rounded to a 32-bit integer.
int32_t TimeToSeconds(const std::string& text);
// No reduction into one day here: each field is written as given.
std::string WriteTimeText(int32_t hours, int32_t minutes, int32_t seconds);

// The last two characters of "00" followed by the number's digits.
std::string TwoDigits(int32_t value);

}  // namespace calcmod
