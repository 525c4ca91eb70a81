/*
 * Checks the mapping of code page 437 bytes to Unicode and UTF-8, with sample glyphs in both forms
 * and a sweep over the 256 bytes for control codes.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

namespace console {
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
      {0xB3, U'│', "\xE2\x94\x82"},
      {0xDB, U'█', "\xE2\x96\x88"},
      {0xF6, U'÷', "\xC3\xB7"},
      {0xFF, U'\u00A0', "\xC2\xA0"},
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ch));
    EXPECT_EQ(Cp437ToUnicode(c.ch), c.unicode);
    EXPECT_EQ(Cp437ToUtf8(c.ch), c.utf8);
  }
}

TEST(Cp437, NoCharacterBecomesAControlCode) {
  for (int ch = 0; ch < 256; ++ch) {
    char32_t u = Cp437ToUnicode(static_cast<uint8_t>(ch));
    // Unicode has control codes at 00h-1Fh and 7Fh-9Fh; byte FFh maps to A0h, just past the second
    // range, and passes.
    EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u < 0xA0)) << "character " << ch;
  }
}

}  // namespace
}  // namespace console
