#pragma once
// The date and time DOS answers with (functions 2Ah and 2Ch).

#include <cstdint>

namespace pc {

struct DosDateTime {
  uint16_t year = 1980;
  uint8_t month = 1, day = 1;
  uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
};

// The host's local time now.
DosDateTime HostDateTime();
// 0 = Sunday, for a date of the Gregorian calendar.
uint8_t WeekDay(const DosDateTime& when);

}  // namespace pc
