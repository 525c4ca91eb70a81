#include "console/cp437.h"

#include <array>

namespace console {
namespace {

// 00h-1Fh: the PC's glyphs, 00h shown as a blank.
constexpr std::array<char32_t, 32> LOW_GLYPHS = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

// 80h-FFh.
constexpr std::array<char32_t, 128> HIGH_GLYPHS = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç',      U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä',
    U'Å', U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û',      U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥',
    U'₧', U'ƒ', U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ',      U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼',
    U'¡', U'«', U'»', U'░', U'▒', U'▓', U'│', U'┤',      U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗',
    U'╝', U'╜', U'╛', U'┐', U'└', U'┴', U'┬', U'├',      U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩',
    U'╦', U'╠', U'═', U'╬', U'╧', U'╨', U'╤', U'╥',      U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘',
    U'┌', U'█', U'▄', U'▌', U'▐', U'▀', U'α', U'ß',      U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ',
    U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩', U'≡',      U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈',
    U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

constexpr char32_t ToUnicode(int ch) {
  if (ch < 0x20) return LOW_GLYPHS[ch];
  if (ch == 0x7F) return U'⌂';
  if (ch < 0x80) return static_cast<char32_t>(ch);
  return HIGH_GLYPHS[ch - 0x80];
}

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

constexpr std::array<Utf8Glyph, 256> BuildUtf8Table() {
  std::array<Utf8Glyph, 256> table{};
  for (int ch = 0; ch < 256; ++ch) table[ch] = Encode(ToUnicode(ch));
  return table;
}

constexpr std::array<Utf8Glyph, 256> UTF8_TABLE = BuildUtf8Table();

}  // namespace

char32_t Cp437ToUnicode(uint8_t ch) {
  return ToUnicode(ch);
}

std::string_view Cp437ToUtf8(uint8_t ch) {
  const Utf8Glyph& g = UTF8_TABLE[ch];
  return {g.bytes.data(), g.length};
}

}  // namespace console
