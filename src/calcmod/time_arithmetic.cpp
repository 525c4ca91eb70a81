/*
 * Parses time texts into counts of seconds, does the arithmetic there and writes the result back
 * as text. The three additions share one path: parse, add in double, round to 32 bits, reduce into
 * one day while formatting. A difference is taken in 64 bits, so the subtraction cannot overflow
 * before it is reduced.
 */
#include "calcmod/time_arithmetic.h"

#include "calcmod/checked_math.h"
#include "calcmod/text_fields.h"
#include "calcmod/text_to_number.h"

namespace calcmod {

namespace {

constexpr int32_t SECONDS_PER_HOUR = 3600;
constexpr int32_t SECONDS_PER_MINUTE = 60;

// Brings a count into 0..86400: counts above one day lose whole days down to
// 86400 at most, negative counts gain whole days.
int32_t ReduceIntoDay(int64_t s) {
  // Taking one off before the remainder and adding it back keeps whole days at 86400 instead of 0:
  // 172800 gives 86400, and 86401 gives 1.
  if (s > SECONDS_PER_DAY) s = (s - 1) % SECONDS_PER_DAY + 1;
  if (s < 0) {
    s %= SECONDS_PER_DAY;
    // A C++ remainder keeps the sign of the dividend, so -1 becomes 86399 here, while -86400 is
    // already 0.
    if (s < 0) s += SECONDS_PER_DAY;
  }
  return NarrowToInt32(s);
}

std::string AddAmount(std::string_view time, double seconds) {
  int32_t total = RoundToInt32(double(TimeToSeconds(time)) + seconds);
  return SecondsToTime(total);
}

}  // namespace

int32_t TimeToSeconds(std::string_view time) {
  const double h = TextToNumber(TextField(time, 0, 2));
  const double m = TextToNumber(TextField(time, 3, 2));
  // The seconds are the last two characters wherever they stand, not a field at a fixed place.
  const double s = TextToNumber(time.size() >= 2 ? time.substr(time.size() - 2) : time);
  return RoundToInt32(SECONDS_PER_HOUR * h + SECONDS_PER_MINUTE * m + s);
}

std::string SecondsToTime(int32_t& seconds) {
  seconds = ReduceIntoDay(seconds);
  const int32_t rest = seconds % SECONDS_PER_HOUR;
  return TwoDigits(seconds / SECONDS_PER_HOUR) + ":" + TwoDigits(rest / SECONDS_PER_MINUTE) + ":" +
         TwoDigits(rest % SECONDS_PER_MINUTE);
}

std::string AddHours(std::string_view time, float hours) {
  return AddAmount(time, double(hours) * SECONDS_PER_HOUR);
}

std::string AddMinutes(std::string_view time, float minutes) {
  return AddAmount(time, double(minutes) * SECONDS_PER_MINUTE);
}

std::string AddSeconds(std::string_view time, int32_t seconds) {
  return AddAmount(time, seconds);
}

std::string TimeDifference(std::string_view a, std::string_view b) {
  int32_t seconds = ReduceIntoDay(int64_t{TimeToSeconds(b)} - TimeToSeconds(a));
  return SecondsToTime(seconds);
}

}  // namespace calcmod
