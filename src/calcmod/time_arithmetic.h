#pragma once
// Clock arithmetic on time texts "hh:mm:ss" and counts of seconds. No range
// test is made on the fields; every result is reduced into one day, where a
// count of exactly 86400 is written "24:00:00". A count outside 32 bits
// raises RunTimeError(6).

#include <cstdint>
#include <string>
#include <string_view>

namespace calcmod {

inline constexpr int32_t SECONDS_PER_DAY = 86400;

int32_t TimeToSeconds(std::string_view time);  // 3600 h + 60 m + s, rounded
// Reduces the caller's count into 0..86400 and writes it as a time text.
std::string SecondsToTime(int32_t& seconds);

std::string AddHours(std::string_view time, float hours);
std::string AddMinutes(std::string_view time, float minutes);
std::string AddSeconds(std::string_view time, int32_t seconds);
// Forward distance from a to b within one day.
std::string TimeDifference(std::string_view a, std::string_view b);

}  // namespace calcmod
