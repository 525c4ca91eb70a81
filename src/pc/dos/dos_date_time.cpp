#include "pc/dos/dos_date_time.h"

#include <chrono>
#include <ctime>

namespace pc {

DosDateTime HostDateTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count();
  DosDateTime when;
  when.year = uint16_t(local.tm_year + 1900);
  when.month = uint8_t(local.tm_mon + 1);
  when.day = uint8_t(local.tm_mday);
  when.hour = uint8_t(local.tm_hour);
  when.minute = uint8_t(local.tm_min);
  when.second = uint8_t(local.tm_sec > 59 ? 59 : local.tm_sec);  // a leap second shows as :59
  when.hundredths = uint8_t(ms >= 0 && ms < 1000 ? ms / 10 : 0);
  return when;
}

uint8_t WeekDay(const DosDateTime& when) {
  using namespace std::chrono;
  const sys_days days{year{when.year} / month{when.month} / day{when.day}};
  return uint8_t(weekday{days}.c_encoding());
}

}  // namespace pc
