#include "calcmod/base_text.h"

#include <cmath>

#include "calcmod/checked_math.h"
#include "calcmod/number_text.h"
#include "calcmod/run_time_error.h"
#include "calcmod/text_to_number.h"

namespace calcmod {

namespace {

constexpr double WORD_SPAN = 65536.0;

std::string RadixDigits(double value, unsigned radix) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  auto bits = static_cast<uint32_t>(RoundToInt32(value));
  std::string text;
  do {
    text.insert(text.begin(), DIGITS[bits % radix]);
    bits /= radix;
  } while (bits != 0);
  return text;
}

// The digits at the start of a base text (after its blanks), unsigned.
uint64_t DigitsValue(const std::string& text, unsigned radix) {
  uint64_t value = 0;
  std::size_t i = text.find_first_not_of(' ');
  for (; i < text.size(); ++i) {
    const char c = text[i];
    unsigned digit = 99;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    if (digit >= radix || value > 0xFFFFFFFFu) break;
    value = value * radix + digit;
  }
  return value;
}

// A negative text up to FFFF (177777) is raised by 65536, as every negative
// base value is shown. A longer one is the 32-bit two's complement that a
// result below -65536 shows as once raised: it reads back as that result, so
// that a shown result is the value it stands for (FFFFEE91 is -69999).
double BaseTextToValue(const char* prefix, unsigned radix, const std::string& text) {
  const double value = TextToNumber(prefix + text);
  if (value >= 0) return value;
  return DigitsValue(text, radix) <= 0xFFFFu ? value + WORD_SPAN : value - WORD_SPAN;
}

}  // namespace

std::string IntToBinText(int16_t value) {
  std::string text(16, '0');
  const auto bits = static_cast<uint16_t>(value);
  for (int k = 0; k < 16; ++k) {
    if (bits & (0x8000u >> k)) text[k] = '1';
  }
  return text;
}

int16_t BinTextToInt(const std::string& text) {
  const std::string padded = std::string(16, '0') + text;
  const std::string last = padded.substr(padded.size() - 16);
  uint16_t bits = 0;
  for (int k = 0; k < 16; ++k) {
    if (last[k] == '1') bits |= static_cast<uint16_t>(0x8000u >> k);
  }
  return static_cast<int16_t>(bits);
}

double RaiseNegative(double value) {
  return value < 0 ? value + WORD_SPAN : value;
}

std::string HexText(double value) {
  return RadixDigits(value, 16);
}
std::string OctText(double value) {
  return RadixDigits(value, 8);
}
std::string BinText(double value) {
  return IntToBinText(RoundToInt16(value));
}

double HexTextToValue(const std::string& text) {
  return BaseTextToValue("&h", 16, text);
}
double OctTextToValue(const std::string& text) {
  return BaseTextToValue("&o", 8, text);
}

void ConvertToBin(double value, std::string& text) {
  if (value == 0) value = TextToNumber(text);
  text = IntToBinText(FloorToInt16(value));
}

void ConvertToOct(double& value, std::string& text) {
  if (value < 0) throw RunTimeError(ERR_OVERFLOW);
  text = OctText(value);
  value = OctTextToValue(text);
}

void ConvertToHex(double& value, std::string& text) {
  if (value < 0) throw RunTimeError(ERR_OVERFLOW);
  text = HexText(value);
  value = HexTextToValue(text);
}

void ShowAsDecimal(double& value, std::string& text, bool hexMode, bool octMode) {
  if (hexMode || octMode) {
    // The digits are read in their own base, also where the value is taken
    // from them, so that value and text agree.
    const double shown = hexMode ? HexTextToValue(text) : OctTextToValue(text);
    // Below -65536 a value shows as its raised 32-bit text and stays itself.
    if (value == 0)
      value = shown;
    else if (value >= -WORD_SPAN)
      value = RaiseNegative(value);
    text = NumberToText(shown);
  } else {
    if (value == 0) value = TextToNumber(text);
    text = NumberToText(value);
  }
}

}  // namespace calcmod
