#include "console/cp437.h"

#include <array>

#include "pc/code_page_437.h"

namespace console {
namespace {

struct Utf8Glyph {
  std::array<char, 4> bytes{};
  uint8_t length = 0;
};

constexpr Utf8Glyph Encode(char32_t cp) {
  Utf8Glyph g;
  if (cp < 0x80) {
    g.bytes[0] = static_cast<char>(cp);
    g.length = 1;
  } else if (cp < 0x800) {
    g.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    g.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
    g.length = 2;
  } else {
    // Every glyph of the code page lies in the Basic Multilingual Plane.
    g.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    g.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    g.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
    g.length = 3;
  }
  return g;
}

std::array<Utf8Glyph, 256> BuildUtf8Table() {
  std::array<Utf8Glyph, 256> table{};
  for (int ch = 0; ch < 256; ++ch) table[ch] = Encode(pc::Cp437ToUnicode(uint8_t(ch)));
  return table;
}

const std::array<Utf8Glyph, 256> UTF8_TABLE = BuildUtf8Table();

}  // namespace

std::string_view Cp437ToUtf8(uint8_t ch) {
  const Utf8Glyph& g = UTF8_TABLE[ch];
  return {g.bytes.data(), g.length};
}

}  // namespace console
