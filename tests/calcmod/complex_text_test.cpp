// Complex texts: writing with the shortening rule, reading with error codes.

#include "calcmod/complex_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace calcmod {
namespace {

TEST(ComplexToText, PartsAndShortening) {
  struct Case {
    Complex value;
    const char* text;
  } const cases[] = {
      {{3, 4}, "3+4i"},
      {{1.5f, -2.25f}, "1.5-2.25i"},
      {{-2, 0}, "-2+0i"},
      {{0, -1}, "0-1i"},
      {{-0.0f, -0.0f}, "0+0i"},
      {{0.5f, 0.1f}, ".5+.1i"},
      {{1234567, -7654321}, "1234567-7654321i"},
      // Too long: each long part is rounded to fewer digits, never cut.
      {{-1.234567e20f, -1.234567e20f}, "-1.23457E+20-1.23457E+20i"},
      {{1.234567e20f, 1.234567e20f}, "1.234567E+20+1.23457E+20i"},  // 25: only the long part
      {{-1.313486e14f, -1.341801e9f}, "-1.31349E+14-1.3418E+09i"},  // trailing zero dropped
      {{-9.999999e20f, -9.999999e-20f}, "-1E+21-1E-19i"},           // the carry moves the exponent
      {{-1.234567e-30f, 5}, "-1.234567E-30+5i"},                    // short enough: kept
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComplexToText(c.value), c.text);
  }
}

TEST(TextToComplex, ReadsBothParts) {
  struct Case {
    const char* text;
    float re, im;
  } const cases[] = {
      {"2+3i", 2, 3},
      {"2-3j", 2, -3},
      {"-4i", 0, -4},
      {"5", 5, 0},
      {"3i", 3, 0},
      {"1E+5+2i", 1e5f, 2},
      {"2+3E-2i", 2, 0.03f},
      {"2+i", 2, 0},
      {"x=1.5-2.25I", 1.5f, -2.25f},
      {"1-2i+3j", 1, 3},  // the j lies further right
      {"-1.234567E+20-1.234567E+20i", -1.234567e20f, -1.234567e20f},
  };
  for (const Case& c : cases) {
    Complex z{99, 99};
    int16_t error = -1;
    TextToComplex(c.text, z, error);
    EXPECT_EQ(error, 0) << c.text;
    EXPECT_EQ(z.re, c.re) << c.text;
    EXPECT_EQ(z.im, c.im) << c.text;
  }
}

TEST(TextToComplex, ErrorsLeaveTheResult) {
  struct Case {
    const char* text;
    int16_t error;
  } const cases[] = {
      {"abc", 5}, {"", 5}, {"i", 5}, {"1E+39", 6}, {"1+1E+40i", 6}, {"1D+400", 6},
  };
  for (const Case& c : cases) {
    Complex z{7, 8};
    int16_t error = 0;
    TextToComplex(c.text, z, error);
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(z.re, 7) << c.text;
    EXPECT_EQ(z.im, 8) << c.text;
  }
}

// The digits of a part ("-1.2345E+20", "+3.5") read back within half a unit
// of their last digit, and no mantissa ends in a zero after its point.
void ExpectPartShowsValue(const std::string& part, float value, float back) {
  const std::size_t e = part.find('E');
  const std::string mantissa = part.substr(0, e);
  const std::size_t point = mantissa.find('.');
  if (point != std::string::npos) {
    EXPECT_NE(mantissa.back(), '0') << part;
  }
  const int decimals =
      point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  const int exponent = e == std::string::npos ? 0 : std::stoi(part.substr(e + 1));
  const double halfUnit = 0.5 * std::pow(10.0, exponent - decimals);
  const double ulp = std::nextafter(std::fabs(value), INFINITY) - std::fabs(value);
  EXPECT_LE(std::fabs(static_cast<double>(back) - value), halfUnit + ulp)
      << part << " of " << value;
}

TEST(ComplexText, EveryShownTextReadsBackAsTheValueShown) {
  // Long parts of every magnitude and sign, so that most texts are shortened.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int n = 0; n < 2000; ++n) {
    auto part = [&next] {
      const float mantissa = 1.0f + static_cast<float>(next() % 9000000) / 1000000.0f;
      const float value = mantissa * std::pow(10.0f, static_cast<float>(next() % 70) - 35.0f);
      return next() % 2 ? -value : value;
    };
    const Complex v{part(), part()};
    const std::string text = ComplexToText(v);
    ASSERT_LE(text.size(), COMPLEX_TEXT_LIMIT) << text;
    Complex back{};
    int16_t error = -1;
    TextToComplex(text, back, error);
    ASSERT_EQ(error, 0) << text;
    // The imaginary part starts at the last sign that is not an exponent's.
    std::size_t split = text.size() - 1;
    while (split > 0 && !((text[split] == '+' || text[split] == '-') && text[split - 1] != 'E'))
      --split;
    ExpectPartShowsValue(text.substr(0, split), v.re, back.re);
    ExpectPartShowsValue(text.substr(split, text.size() - split - 1), v.im, back.im);
    EXPECT_EQ(ComplexToText(back), text);
  }
}

TEST(ComplexText, RoundTripOfSingles) {
  const Complex values[] = {
      {3.25f, -1e-20f}, {std::numeric_limits<float>::max(), -7}, {-1.0f / 3.0f, 2.0f / 3.0f}};
  for (const Complex& v : values) {
    Complex back{};
    int16_t error = -1;
    TextToComplex(ComplexToText(v), back, error);
    EXPECT_EQ(error, 0);
    EXPECT_FLOAT_EQ(back.re, v.re);
    EXPECT_FLOAT_EQ(back.im, v.im);
  }
}

}  // namespace
}  // namespace calcmod
