// The number text readers and writers: arbitrary bytes are read without fault, and
// every text shown for a value reads back as that value, so showing it again gives
// the same text. The first byte picks the form; the rest is the text or the value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calcmod/base_text.h"
#include "calcmod/complex_text.h"
#include "calcmod/date_arithmetic.h"
#include "calcmod/number_text.h"
#include "calcmod/run_time_error.h"
#include "calcmod/text_to_number.h"
#include "calcmod/time_arithmetic.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace calcmod;

template <typename T>
T Take(const uint8_t* data, size_t size) {
  T value{};
  std::memcpy(&value, data, std::min(size, sizeof value));
  return value;
}

void ReadAnyText(const std::string& text) {
  try {
    FUZZ_CHECK(std::isfinite(TextToNumber(text)));
  } catch (const RunTimeError&) {
  }
  Complex c{1.0F, 2.0F};
  int16_t error = 0;
  TextToComplex(text, c, error);
  if (error == 0) FUZZ_CHECK(std::isfinite(c.re) && std::isfinite(c.im));
  try {
    (void)DateToDayNumber(text);
    (void)IsValidDate(text);
    (void)TimeToSeconds(text);
    FUZZ_CHECK(std::isfinite(HexTextToValue(text)));
    FUZZ_CHECK(std::isfinite(OctTextToValue(text)));
    (void)BinTextToInt(text);
  } catch (const RunTimeError&) {
  }
}

void DecimalRoundTrip(double value) {
  if (!std::isfinite(value)) return;
  const std::string shown = NumberToText(value);
  FUZZ_CHECK_TEXT(NumberToText(TextToNumber(shown)) == shown, shown);
  const float single = static_cast<float>(value);
  if (!std::isfinite(single)) return;
  const std::string singleShown = NumberToText(single);
  // Singles are read back as the real part of a complex text.
  Complex back{};
  int16_t error = -1;
  TextToComplex(singleShown, back, error);
  FUZZ_CHECK_TEXT(error == 0 && back.im == 0 && NumberToText(back.re) == singleShown, singleShown);
}

// Near(a, b): b is a rounded to the six or more significant digits a part keeps.
bool Near(float a, float b) {
  return std::fabs(a - b) <= std::fabs(a) * 1e-5F + 1e-44F;
}

// A long part is rounded to fewer digits only while the whole text would not fit;
// the value read back may show with one digit more once it fits, and from there
// on its text is stable.
void ComplexRoundTrip(Complex value) {
  if (!std::isfinite(value.re) || !std::isfinite(value.im)) return;
  std::string shown;
  try {
    shown = ComplexToText(value);
  } catch (const RunTimeError&) {
    return;
  }
  FUZZ_CHECK_TEXT(shown.size() <= COMPLEX_TEXT_LIMIT, shown);
  Complex back{};
  int16_t error = -1;
  TextToComplex(shown, back, error);
  FUZZ_CHECK_TEXT(error == 0, shown);
  FUZZ_CHECK_TEXT(Near(value.re, back.re) && Near(value.im, back.im), shown);
  const std::string again = ComplexToText(back);
  FUZZ_CHECK_TEXT(again.size() <= COMPLEX_TEXT_LIMIT, again);
  Complex third{};
  TextToComplex(again, third, error);
  FUZZ_CHECK_TEXT(error == 0 && ComplexToText(third) == again, again);
}

void BaseRoundTrip(double value) {
  if (!std::isfinite(value)) return;
  try {
    // Hex and Oct show a negative value raised by 65536 first, as the display does.
    const std::string hex = HexText(RaiseNegative(value));
    FUZZ_CHECK_TEXT(HexText(RaiseNegative(HexTextToValue(hex))) == hex, hex);
    const std::string oct = OctText(RaiseNegative(value));
    FUZZ_CHECK_TEXT(OctText(RaiseNegative(OctTextToValue(oct))) == oct, oct);
  } catch (const RunTimeError&) {
  }
  const auto word = static_cast<int16_t>(static_cast<int64_t>(std::fmod(value, 65536.0)));
  FUZZ_CHECK(BinTextToInt(IntToBinText(word)) == word);
}

void DateRoundTrip(int32_t day) {
  std::string shown;
  try {
    shown = DayNumberToDate(day);
  } catch (const RunTimeError&) {
    return;
  }
  if (!IsValidDate(shown)) return;
  FUZZ_CHECK_TEXT(DateToDayNumber(shown) == day, shown);
}

void TimeRoundTrip(int32_t seconds) {
  int32_t reduced = seconds;
  const std::string shown = SecondsToTime(reduced);
  FUZZ_CHECK_TEXT(reduced >= 0 && reduced <= SECONDS_PER_DAY, shown);
  FUZZ_CHECK_TEXT(TimeToSeconds(shown) == reduced, shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t form = data[0];
  ++data;
  --size;
  switch (form % 6) {
    case 0:
      ReadAnyText(std::string(reinterpret_cast<const char*>(data), size));
      break;
    case 1:
      DecimalRoundTrip(Take<double>(data, size));
      break;
    case 2:
      ComplexRoundTrip(Take<Complex>(data, size));
      break;
    case 3:
      BaseRoundTrip(Take<int64_t>(data, size) / 1024.0);
      break;
    case 4:
      DateRoundTrip(Take<int32_t>(data, size));
      break;
    default:
      TimeRoundTrip(Take<int32_t>(data, size));
      break;
  }
  return 0;
}
