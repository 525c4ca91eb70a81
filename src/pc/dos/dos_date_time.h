#pragma once
// The date and time DOS answers with (functions 2Ah and 2Ch).

#include <cstdint>
#include <ctime>

namespace pc {

struct DosDateTime {
  uint16_t year = 1980;
  uint8_t month = 1, day = 1;
  uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
};

// The host's local time now, and at a given moment (seconds since 1970).
DosDateTime HostDateTime();
DosDateTime LocalDateTime(std::time_t seconds);
// The directory entry's packed forms: hours, minutes, two-second steps; years
// from 1980, month, day. Dates outside 1980-2107 are held at those limits.
uint16_t PackedTime(const DosDateTime& when);
uint16_t PackedDate(const DosDateTime& when);
// 0 = Sunday, for a date of the Gregorian calendar.
uint8_t WeekDay(const DosDateTime& when);

}  // namespace pc
