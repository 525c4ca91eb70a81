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

double BaseTextToValue(const char* prefix, const std::string& text) {
  return RaiseNegative(TextToNumber(prefix + text));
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
  return BaseTextToValue("&h", text);
}
double OctTextToValue(const std::string& text) {
  return BaseTextToValue("&o", text);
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
    value = value == 0 ? shown : RaiseNegative(value);
    text = NumberToText(shown);
  } else {
    if (value == 0) value = TextToNumber(text);
    text = NumberToText(value);
  }
}

}  // namespace calcmod
