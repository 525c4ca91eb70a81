/*
 * Turns one Unicode code point into one code page 437 byte, trying exact matches before
 * approximations. Printable ASCII and zero are settled at once; other characters are searched by
 * halving, first in a reverse table built from pc::Cp437ToUnicode, then in a fixed list of near
 * matches. Both tables must be in code point order for the searches to work.
 */
#include "bridge/unicode_to_cp437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "pc/code_page_437.h"

namespace bridge {
namespace {

struct Fit {
  char32_t from;
  // Can be below 0x20, as 0x07 for U+2022: there it means the glyph at that position, not a
  // control code.
  uint8_t to;
};

// Characters 437 lacks, sorted by code point, and what stands in for them.
constexpr Fit BEST_FITS[] = {
    {U'\u00A6', '|'},  {U'\u00A8', '"'},  {U'\u00A9', 'c'},  {U'\u00AD', '-'},  {U'\u00AE', 'R'},
    {U'\u00AF', '-'},  {U'\u00B3', '3'},  {U'\u00B4', '\''}, {U'\u00B8', ','},  {U'\u00B9', '1'},
    {U'\u00BE', '?'},  {U'\u00C0', 'A'},  {U'\u00C1', 'A'},  {U'\u00C2', 'A'},  {U'\u00C3', 'A'},
    {U'\u00C8', 'E'},  {U'\u00CA', 'E'},  {U'\u00CB', 'E'},  {U'\u00CC', 'I'},  {U'\u00CD', 'I'},
    {U'\u00CE', 'I'},  {U'\u00CF', 'I'},  {U'\u00D0', 'D'},  {U'\u00D2', 'O'},  {U'\u00D3', 'O'},
    {U'\u00D4', 'O'},  {U'\u00D5', 'O'},  {U'\u00D7', 'x'},  {U'\u00D8', 'O'},  {U'\u00D9', 'U'},
    {U'\u00DA', 'U'},  {U'\u00DB', 'U'},  {U'\u00DD', 'Y'},  {U'\u00DE', 'P'},  {U'\u00E3', 'a'},
    {U'\u00F0', 'd'},  {U'\u00F5', 'o'},  {U'\u00F8', 'o'},  {U'\u00FD', 'y'},  {U'\u00FE', 'p'},
    {U'\u0152', 'O'},  {U'\u0153', 'o'},  {U'\u0160', 'S'},  {U'\u0161', 's'},  {U'\u0178', 'Y'},
    {U'\u017D', 'Z'},  {U'\u017E', 'z'},  {U'\u2010', '-'},  {U'\u2011', '-'},  {U'\u2012', '-'},
    {U'\u2013', '-'},  {U'\u2014', '-'},  {U'\u2015', '-'},  {U'\u2018', '\''}, {U'\u2019', '\''},
    {U'\u201A', ','},  {U'\u201C', '"'},  {U'\u201D', '"'},  {U'\u201E', '"'},  {U'\u2020', '+'},
    {U'\u2022', 0x07}, {U'\u2026', '.'},  {U'\u2039', '<'},  {U'\u203A', '>'},  {U'\u20AC', 'E'},
    {U'\u2122', 'T'},  {U'\u2212', '-'},  {U'\u2215', '/'},  {U'\u2217', '*'},  {U'\u2260', '='},
    {U'\u2501', 0xC4}, {U'\u2503', 0xB3}, {U'\u250F', 0xDA}, {U'\u2513', 0xBF}, {U'\u2517', 0xC0},
    {U'\u251B', 0xD9}, {U'\u2523', 0xC3}, {U'\u252B', 0xB4}, {U'\u2533', 0xC2}, {U'\u253B', 0xC1},
    {U'\u254B', 0xC5}, {U'\u256D', 0xDA}, {U'\u256E', 0xBF}, {U'\u256F', 0xD9}, {U'\u2570', 0xC0},
    {U'\u25AA', 0xFE}, {U'\u25B6', 0x10}, {U'\u25C0', 0x11}, {U'\u25CF', 0x07}, {U'\u2713', 'v'},
    {U'\u2714', 'v'},  {U'\u2717', 'x'},  {U'\u2718', 'x'},
};

// Every 437 glyph by its code point, for the search.
struct Glyphs {
  std::array<std::pair<char32_t, uint8_t>, 255> byCodePoint{};
  Glyphs() {
    // Byte 0 is left out, so byte ch sits at index ch - 1 until the sort, and 255 entries suffice.
    for (int ch = 1; ch < 256; ++ch)
      byCodePoint[size_t(ch - 1)] = {pc::Cp437ToUnicode(uint8_t(ch)), uint8_t(ch)};
    std::sort(byCodePoint.begin(), byCodePoint.end());
  }
};

}  // namespace

uint8_t UnicodeToCp437(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return uint8_t(ch);
  if (ch == 0 || ch == U' ') return ' ';
  // Built and sorted on the first call that gets this far, then shared by later calls.
  static const Glyphs glyphs;
  const auto& table = glyphs.byCodePoint;
  // Pairs compare by code point, then byte. Bytes in the table start at 1, so {ch, 0} sorts before
  // any entry for ch and the search lands on its lowest byte.
  const auto own =
      std::lower_bound(table.begin(), table.end(), std::pair<char32_t, uint8_t>{ch, 0});
  if (own != table.end() && own->first == ch) return own->second;
  // An entry added to BEST_FITS out of order could be missed here. U+2014 has no glyph of its own
  // and comes out as '-'.
  const auto fit = std::lower_bound(std::begin(BEST_FITS), std::end(BEST_FITS), ch,
                                    [](const Fit& f, char32_t c) { return f.from < c; });
  if (fit != std::end(BEST_FITS) && fit->from == ch) return fit->to;
  return '?';
}

}  // namespace bridge
