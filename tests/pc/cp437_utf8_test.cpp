/*
 * Checks the code page 437 glyphs in two ways. A list of written-out samples ties Cp437ToUnicode
 * and Cp437ToUtf8 to exact values; loops over all 256 characters then test the two against each
 * other, decoding the UTF-8 bytes by hand, and rule out repeated glyphs and control codes.
 */
#include "pc/code_page_437.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace pc {
namespace {

struct GlyphCase {
  uint8_t ch;
  char32_t unicode;
  const char* utf8;
};

TEST(Cp437, GlyphsOfTheCharacterGenerator) {
  const GlyphCase cases[] = {
      {0x00, U' ', " "},
      {0x01, U'☺', "\xE2\x98\xBA"},
      {0x1B, U'←', "\xE2\x86\x90"},
      {0x41, U'A', "A"},
      {0x7F, U'⌂', "\xE2\x8C\x82"},
      {0x80, U'Ç', "\xC3\x87"},
      {0x9E, U'₧', "\xE2\x82\xA7"},
      {0xB0, U'░', "\xE2\x96\x91"},
      {0xB3, U'│', "\xE2\x94\x82"},
      {0xC9, U'╔', "\xE2\x95\x94"},
      {0xCD, U'═', "\xE2\x95\x90"},
      {0xDB, U'█', "\xE2\x96\x88"},
      {0xE0, U'α', "\xCE\xB1"},
      {0xE3, U'π', "\xCF\x80"},
      {0xE6, U'µ', "\xC2\xB5"},
      {0xF6, U'÷', "\xC3\xB7"},
      {0xFB, U'√', "\xE2\x88\x9A"},
      {0xFC, U'ⁿ', "\xE2\x81\xBF"},
      {0xFD, U'²', "\xC2\xB2"},
      {0xFF, U'\u00A0', "\xC2\xA0"},
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ch));
    EXPECT_EQ(Cp437ToUnicode(c.ch), c.unicode);
    EXPECT_EQ(Cp437ToUtf8(c.ch), c.utf8);
  }
}

// Every glyph is its own, and its UTF-8 bytes are the encoding of its code point.
TEST(Cp437, EveryGlyphIsDistinctAndEncodedAsItsCodePoint) {
  std::set<char32_t> seen;
  for (int ch = 0; ch < 256; ++ch) {
    SCOPED_TRACE(ch);
    const char32_t u = Cp437ToUnicode(static_cast<uint8_t>(ch));
    // 20h is skipped as well, since it shares the blank with 00h.
    if (ch != 0x00 && ch != 0x20) {  // 00h is a blank
      EXPECT_TRUE(seen.insert(u).second);
    }
    const std::string_view bytes = Cp437ToUtf8(static_cast<uint8_t>(ch));
    ASSERT_FALSE(bytes.empty());
    const auto lead = static_cast<uint8_t>(bytes[0]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    // Stops here on a mismatch, because the loop below indexes bytes up to length.
    ASSERT_EQ(bytes.size(), length);
    // For C9h the bytes E2 95 94 give 2, then 95h, then 2554h.
    char32_t decoded = length == 1 ? lead : length == 2 ? lead & 0x1F : lead & 0x0F;
    for (size_t i = 1; i < length; ++i) {
      const auto next = static_cast<uint8_t>(bytes[i]);
      EXPECT_EQ(next & 0xC0, 0x80);
      decoded = (decoded << 6) | (next & 0x3F);
    }
    EXPECT_EQ(decoded, u);
    // An overlong pair such as C1 81 would decode to 41h and fail the 80h minimum.
    EXPECT_GE(u, length == 1 ? 0u : length == 2 ? 0x80u : 0x800u);  // the shortest form
  }
}

TEST(Cp437, NoCharacterBecomesAControlCode) {
  for (int ch = 0; ch < 256; ++ch) {
    char32_t u = Cp437ToUnicode(static_cast<uint8_t>(ch));
    // FFh gives U+00A0, the first code point past the excluded range.
    EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u < 0xA0)) << "character " << ch;
  }
}

}  // namespace
}  // namespace pc
