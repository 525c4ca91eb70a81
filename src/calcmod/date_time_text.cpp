/*
 * Reads and writes fixed-position date and time texts. Readers pick fields by character position,
 * and writers assemble them from two-digit pieces, without checking that a field is in its
 * calendar or clock range.
 */
#include "calcmod/date_time_text.h"

#include "calcmod/checked_math.h"
#include "calcmod/number_text.h"
#include "calcmod/text_to_number.h"

namespace calcmod {

namespace {

// The value of characters first..first+count-1 (1-based) of the text.
double Field(const std::string& text, std::size_t first, std::size_t count) {
  // A short text reads as 0 here; substr would throw for a start beyond the end.
  if (first > text.size()) return 0;
  return TextToNumber(std::string_view(text).substr(first - 1, count));
}

std::string LastChars(const std::string& text, std::size_t count) {
  return text.size() <= count ? text : text.substr(text.size() - count);
}

}  // namespace

// 7 becomes "007" and then "07"; 123 keeps only "23".
std::string TwoDigits(int32_t value) {
  return LastChars("00" + std::to_string(value), 2);
}

DateFields ReadDateText(const std::string& text) {
  return DateFields{RoundToInt32(Field(text, 1, 2)), RoundToInt32(Field(text, 4, 2)),
                    RoundToInt32(Field(text, 7, 4))};
}

std::string WriteDateText(int32_t month, int32_t day, int32_t year) {
  return TwoDigits(month) + "/" + TwoDigits(day) + "/" +
         LastChars(NumberToText(static_cast<double>(year)), 4);
}

int32_t TimeToSeconds(const std::string& text) {
  const double hours = Field(text, 1, 2);
  const double minutes = Field(text, 4, 2);
  // Below two characters the start counted from the end would be 0 or wrap around, so reading
  // starts at the first character.
  const double seconds = text.size() < 2 ? Field(text, 1, 2) : Field(text, text.size() - 1, 2);
  return RoundToInt32(3600 * hours + 60 * minutes + seconds);
}

std::string WriteTimeText(int32_t hours, int32_t minutes, int32_t seconds) {
  return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

}  // namespace calcmod
