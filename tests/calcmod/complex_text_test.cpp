// Complex texts: writing with the shortening rule, reading with error codes.

#include "calcmod/complex_text.h"

#include <gtest/gtest.h>

#include <limits>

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
      {{-1.234567e20f, -1.234567e20f}, "-1.23456E+20-1.23456E+20i"},
      {{1.234567e20f, 1.234567e20f}, "1.234567E+20+1.23456E+20i"},  // 25: only the long part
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
