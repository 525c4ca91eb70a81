// Seeded random inputs for the text conversions: arbitrary bytes must never
// crash or misbehave, and every finite double must read back from its
// general form within 15 digits.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "calcmod/complex_text.h"
#include "calcmod/number_text.h"
#include "calcmod/run_time_error.h"
#include "calcmod/text_to_number.h"

namespace calcmod {
namespace {

constexpr int CASES = 20000;

// Bytes drawn mostly from the characters numbers are made of, so that the
// parsers get deep into their rules, plus any byte at all.
std::string RandomText(std::mt19937_64& rng) {
  static constexpr char ALPHABET[] = "0123456789+-.eEdDiIjJ&hHoO \t\n";
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<int> alphabet(0, sizeof(ALPHABET) - 2);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string text(length(rng), ' ');
  for (char& c : text) {
    c = pick(rng) < 80 ? ALPHABET[alphabet(rng)] : static_cast<char>(byte(rng));
  }
  return text;
}

// Reference: round the exact expansion half up, independently of the
// routine's fast path, and compare the digits it shows.
std::string ExactRounded(double magnitude) {
  char buffer[800];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 780)
          .ptr;
  std::string digits;
  const char* p = buffer;
  for (; p != end && *p != 'e'; ++p) {
    if (*p != '.') digits.push_back(*p);
  }
  // 780 digits after the point: there are always more than 15.
  const bool up = digits.size() > 15 && digits.at(15) >= '5';
  digits.resize(15, '0');
  if (up) {
    int i = 14;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) return "1";
    ++digits[i];
  }
  digits.erase(digits.find_last_not_of('0') + 1);
  return digits;
}

std::string ShownDigits(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c == 'D') break;
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  digits.erase(0, digits.find_first_not_of('0'));
  digits.erase(digits.find_last_not_of('0') + 1);
  return digits;
}

TEST(NumberTextFuzz, ArbitraryBytesReadSafely) {
  std::mt19937_64 rng(20240611);
  for (int i = 0; i < CASES; ++i) {
    const std::string text = RandomText(rng);
    try {
      const double value = TextToNumber(text);
      ASSERT_TRUE(std::isfinite(value)) << '"' << text << '"';
    } catch (const RunTimeError& error) {
      ASSERT_EQ(error.Number(), ERR_OVERFLOW) << '"' << text << '"';
    }
    Complex z{1, 2};
    int16_t code = -1;
    TextToComplex(text, z, code);
    ASSERT_TRUE(code == 0 || code == ERR_ILLEGAL_FUNCTION_CALL || code == ERR_OVERFLOW)
        << '"' << text << '"' << code;
    ASSERT_TRUE(std::isfinite(z.re) && std::isfinite(z.im)) << '"' << text << '"';
    if (code == 0) {
      // What was read writes as a complex text that reads back the same.
      Complex back{};
      int16_t again = -1;
      TextToComplex(ComplexToText(z), back, again);
      ASSERT_EQ(again, 0) << '"' << text << '"';
      ASSERT_FLOAT_EQ(back.re, z.re) << '"' << text << '"';
      ASSERT_FLOAT_EQ(back.im, z.im) << '"' << text << '"';
    }
  }
}

TEST(NumberTextFuzz, EveryFiniteDoubleRoundTripsWithinFifteenDigits) {
  std::mt19937_64 rng(7);
  int checked = 0;
  while (checked < CASES) {
    const double value = std::bit_cast<double>(rng());
    if (!std::isfinite(value)) continue;
    ++checked;
    const std::string text = NumberToText(value);
    ASSERT_LE(text.size(), 22u) << text;
    ASSERT_EQ(text[0], value < 0 ? '-' : ' ') << text;
    if (value != 0) {
      ASSERT_EQ(ShownDigits(text), ExactRounded(std::fabs(value))) << text;
    }
    double back = 0;
    try {
      back = TextToNumber(text);
    } catch (const RunTimeError&) {
      // Rounding up the largest doubles leaves the range: 1.79769313486232D+308.
      ASSERT_GT(std::fabs(value), 1.797693134862315e308) << text;
      continue;
    }
    if (value == 0 || std::fabs(value) < 1e-300) {
      ASSERT_LE(std::fabs(back - value), 1e-314) << text;
    } else {
      ASSERT_LE(std::fabs(back - value), 5e-15 * std::fabs(value)) << text;
    }
  }
}

}  // namespace
}  // namespace calcmod
