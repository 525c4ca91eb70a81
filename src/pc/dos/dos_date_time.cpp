/*
 * Turns host time into local calendar fields, and those fields into packed 16-bit DOS words or a
 * weekday number.
 */
#include "pc/dos/dos_date_time.h"

#include <chrono>
#include <ctime>

namespace pc {

DosDateTime HostDateTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count();
  DosDateTime when = LocalDateTime(seconds);
  // LocalDateTime knows whole seconds only, so hundredths are added here; a remainder outside
  // 0-999 ms, possible if to_time_t rounds up, becomes 0.
  when.hundredths = uint8_t(ms >= 0 && ms < 1000 ? ms / 10 : 0);
  return when;
}

DosDateTime LocalDateTime(std::time_t seconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  DosDateTime when;
  when.year = uint16_t(local.tm_year + 1900);
  when.month = uint8_t(local.tm_mon + 1);
  when.day = uint8_t(local.tm_mday);
  when.hour = uint8_t(local.tm_hour);
  when.minute = uint8_t(local.tm_min);
  when.second = uint8_t(local.tm_sec > 59 ? 59 : local.tm_sec);  // a leap second shows as :59
  return when;
}

uint16_t PackedTime(const DosDateTime& when) {
  // Seconds are halved to fit five bits, so odd ones are lost: 14:30:45 packs as 73D6h.
  return uint16_t(when.hour << 11 | when.minute << 5 | when.second / 2);
}

uint16_t PackedDate(const DosDateTime& when) {
  // The year offset has seven bits, 0-127; dates outside that range clamp to 1 January 1980 or 31
  // December 2107.
  constexpr uint16_t FIRST_YEAR = 1980, LAST_YEAR = 2107;
  if (when.year < FIRST_YEAR) return uint16_t(1 << 5 | 1);
  if (when.year > LAST_YEAR) return uint16_t((LAST_YEAR - FIRST_YEAR) << 9 | 12 << 5 | 31);
  return uint16_t((when.year - FIRST_YEAR) << 9 | when.month << 5 | when.day);
}

uint8_t WeekDay(const DosDateTime& when) {
  using namespace std::chrono;
  const sys_days days{year{when.year} / month{when.month} / day{when.day}};
  // Counts from Sunday = 0; 1 January 1980, a Tuesday, gives 2.
  return uint8_t(weekday{days}.c_encoding());
}

}  // namespace pc
