/*
 * Converts code page 437 bytes to Unicode or UTF-8 and back through tables. ToUnicode is the
 * single source of the mapping: the reverse table is computed from it at compile time, and the
 * UTF-8 table is filled from it once. Lookups then only read, and a glyph changed in either array
 * reaches both directions.
 */
#include "pc/code_page_437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "pc/utf8_char.h"

namespace pc {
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
  // E1h, for example, gives index 61h (97), which holds ß.
  return HIGH_GLYPHS[ch - 0x80];
}

using Reverse = std::array<std::pair<char32_t, uint8_t>, 256>;

// Every glyph with its character, sorted by code point; the blank is 20h, not 00h.
constexpr Reverse BuildReverse() {
  Reverse table{};
  // 00h is entered as 20h, so the two blank entries are identical and whichever one a search meets
  // answers 20h.
  for (int ch = 0; ch < 256; ++ch) table[ch] = {ToUnicode(ch), uint8_t(ch == 0 ? 0x20 : ch)};
  std::sort(table.begin(), table.end());
  return table;
}

constexpr Reverse REVERSE = BuildReverse();

}  // namespace

char32_t Cp437ToUnicode(uint8_t ch) {
  return ToUnicode(ch);
}

std::optional<uint8_t> UnicodeToCp437(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return uint8_t(cp);  // printable ASCII is itself, no search
  // Pairs compare by code point first and 0 is the lowest byte, so the search lands on the first
  // entry for `cp`, if there is one. U+00C7 finds 80h; U+007F finds nothing, because 7Fh is stored
  // under its glyph.
  const auto it = std::lower_bound(REVERSE.begin(), REVERSE.end(), std::pair{cp, uint8_t(0)});
  if (it == REVERSE.end() || it->first != cp) return std::nullopt;
  return it->second;
}

namespace {

std::array<Utf8Char, 256> BuildUtf8Table() {
  std::array<Utf8Char, 256> table{};
  for (int ch = 0; ch < 256; ++ch) table[size_t(ch)] = EncodeUtf8(Cp437ToUnicode(uint8_t(ch)));
  return table;
}

const std::array<Utf8Char, 256> UTF8_TABLE = BuildUtf8Table();

}  // namespace

// The view comes from the table's own element, not a temporary, so it stays usable after the
// return.
std::string_view Cp437ToUtf8(uint8_t ch) {
  return UTF8_TABLE[ch].view();
}

}  // namespace pc
