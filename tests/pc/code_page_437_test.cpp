#include "pc/code_page_437.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

// Every character is found again from its glyph; the blank is 20h, never 00h.
TEST(CodePage437, EveryGlyphLeadsBackToItsCharacter) {
  for (int ch = 1; ch < 256; ++ch) {
    SCOPED_TRACE(ch);
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(uint8_t(ch))), uint8_t(ch));
  }
  EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(0x00)), 0x20);
}

TEST(CodePage437, CharactersItLacksHaveNone) {
  for (const char32_t cp : {U'€', U'ő', U'“', U'\u0001', U'\u007F', U'\U0001F600'})
    EXPECT_FALSE(UnicodeToCp437(cp).has_value()) << uint32_t(cp);
}

}  // namespace
}  // namespace pc
