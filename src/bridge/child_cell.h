#pragma once
// One cell of a host command's screen as a terminal shows it: its character,
// its colours in the form the command gave them (the terminal's default, an
// index of the 256-colour palette, or RGB), its attributes, and the PC cell the
// machine's mirror shows for it (code page 437, sixteen colours). A cell is 16
// bytes, so that printing and scrolling stay cheap; the combining marks of the
// few cells that have any are kept beside their row.

#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bridge {

// A colour in 32 bits: its kind above, the palette index or the RGB below.
using ChildColor = uint32_t;
constexpr ChildColor DEFAULT_COLOR = 0;
constexpr ChildColor INDEXED_COLOR = 1u << 24;
constexpr ChildColor RGB_COLOR = 2u << 24;
constexpr ChildColor COLOR_KIND = 0xFFu << 24;

constexpr ChildColor IndexedColor(uint8_t index) {
  return INDEXED_COLOR | index;
}
constexpr ChildColor RgbColor(uint8_t r, uint8_t g, uint8_t b) {
  return RGB_COLOR | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}
// libvterm's colour in its own form.
ChildColor ToChildColor(const VTermColor& colour);

// A cell's attributes, and what it is part of.
namespace cell_attr {
constexpr uint16_t BOLD = 1 << 0;
constexpr uint16_t ITALIC = 1 << 1;
constexpr int UNDERLINE_SHIFT = 2;  // VTERM_UNDERLINE_*: off, single, double, curly
constexpr uint16_t UNDERLINE = 3 << UNDERLINE_SHIFT;
constexpr uint16_t BLINK = 1 << 4;
constexpr uint16_t REVERSE = 1 << 5;
constexpr uint16_t STRIKE = 1 << 6;
constexpr int FONT_SHIFT = 7;  // the alternative font 1-9, 0 for the primary one
constexpr uint16_t FONT = 15 << FONT_SHIFT;
constexpr uint16_t CONCEAL = 1 << 14;
constexpr uint16_t PEN = BOLD | ITALIC | UNDERLINE | BLINK | REVERSE | STRIKE | FONT | CONCEAL;
constexpr uint16_t WIDE = 1 << 11;          // a two-cell character, whose second cell follows
constexpr uint16_t CONTINUATION = 1 << 12;  // the second cell of the one before
constexpr uint16_t MARKS = 1 << 13;         // combining marks kept in its row
}  // namespace cell_attr

struct ChildCell {
  char32_t ch = 0;  // 0: blank, as erased
  ChildColor fg = DEFAULT_COLOR;
  ChildColor bg = DEFAULT_COLOR;
  uint16_t attrs = 0;
  uint16_t pc = ' ' | 0x07 << 8;  // character and attribute in the text page

  friend bool operator==(const ChildCell&, const ChildCell&) = default;
  bool samePen(const ChildCell& other) const {
    return fg == other.fg && bg == other.bg && ((attrs ^ other.attrs) & cell_attr::PEN) == 0;
  }
};
static_assert(sizeof(ChildCell) == 16);

// The marks a terminal draws over one cell's character, as libvterm keeps them.
constexpr size_t MOST_MARKS = VTERM_MAX_CHARS_PER_CELL - 1;
struct ChildMarks {
  int col = 0;
  uint8_t count = 0;
  std::array<char32_t, MOST_MARKS> chars{};
};

struct ChildRow {
  std::vector<ChildCell> cells;
  std::vector<ChildMarks> marks;  // of the cells flagged MARKS, in no order
  // The cells from `used` on are all `tail` (as the row was last erased to its
  // end), so that erasing it again writes only the cells before: a scroll of
  // short lines blanks a few cells a line, not the terminal's width.
  int used = 0;
  ChildCell tail;

  explicit ChildRow(int cols = 0) : cells(size_t(cols)) {}
  // The cells [from, to) become `cell`.
  void fill(int from, int to, const ChildCell& cell);
  // Cells before `to` were written.
  void wrote(int to) { used = std::max(used, to); }

  const ChildMarks* marksAt(int col) const;
  // Adds `mark` to the cell's marks (none past the most a cell keeps).
  void addMark(int col, char32_t mark);
  // Forgets the marks of the cells [from, to); the cells' flags are the caller's.
  void dropMarks(int from, int to);
};

// Appends the control sequence that sets `cell`'s colours and attributes
// from the terminal's reset pen.
void AppendPen(const ChildCell& cell, std::string& out);
// Appends the cell's character and its marks in UTF-8; a blank is a space.
void AppendText(const ChildRow& row, int col, std::string& out);

}  // namespace bridge
