/*
 * Turns libvterm colours into packed cell colours, edits a row's cells and combining marks, and
 * writes cells back out as SGR sequences and UTF-8. Marks live in a list beside the cells, keyed
 * by column, and text output looks there only when the cell's MARKS attribute is set. Adding or
 * dropping marks leaves that attribute alone, so the caller has to keep the two in step.
 */
#include "bridge/child_cell.h"

#include <algorithm>
#include <charconv>

#include "pc/utf8_char.h"

namespace bridge {

ChildColor ToChildColor(const VTermColor& colour) {
  // Tested first because libvterm's default flags sit beside the colour type: a default colour
  // also reads as indexed or RGB.
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return DEFAULT_COLOR;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return IndexedColor(colour.indexed.idx);
  return RgbColor(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

const ChildMarks* ChildRow::marksAt(int col) const {
  for (const ChildMarks& m : marks)
    if (m.col == col) return &m;
  return nullptr;
}

void ChildRow::addMark(int col, char32_t mark) {
  auto found =
      std::find_if(marks.begin(), marks.end(), [col](const auto& m) { return m.col == col; });
  if (found == marks.end()) found = marks.insert(marks.end(), ChildMarks{col, 0, {}});
  // Marks past MOST_MARKS are dropped silently.
  if (found->count < MOST_MARKS) found->chars[found->count++] = mark;
}

void ChildRow::fill(int from, int to, const ChildCell& cell) {
  const int cols = int(cells.size());
  if (to < cols) {
    std::fill(cells.begin() + from, cells.begin() + to, cell);
    wrote(to);
    return;
  }
  // To the end of the row: what lies past `used` is `tail` already.
  const int end = cell == tail ? std::max(from, used) : cols;
  // With `used` at 12 and `from` at 5, a cell equal to `tail` is written to columns 5 to 11 only.
  std::fill(cells.begin() + from, cells.begin() + end, cell);
  tail = cell;
  used = std::min(used, from);
}

void ChildRow::dropMarks(int from, int to) {
  std::erase_if(marks, [from, to](const ChildMarks& m) { return m.col >= from && m.col < to; });
}

namespace {

void AppendNumber(unsigned value, std::string& out) {
  char digits[12];
  // to_chars writes no terminator, so the end pointer bounds the append.
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// A colour as SGR arguments: `base` is 30 for the foreground, 40 for the background.
void AppendColor(ChildColor colour, unsigned base, std::string& out) {
  const unsigned value = colour & ~COLOR_KIND;
  switch (colour & COLOR_KIND) {
    case INDEXED_COLOR:
      out += ';';
      if (value < 8) {
        AppendNumber(base + value, out);
      } else if (value < 16) {
        // Bright colours have their own codes: index 9 gives 91 as foreground, 101 as background.
        AppendNumber(base + 60 + value - 8, out);
      } else {
        AppendNumber(base + 8, out);
        out += ";5;";
        AppendNumber(value, out);
      }
      return;
    case RGB_COLOR:
      out += ';';
      AppendNumber(base + 8, out);
      out += ";2;";
      // 0x102030 as foreground comes out as ;38;2;16;32;48.
      AppendNumber(value >> 16, out);
      out += ';';
      AppendNumber(value >> 8 & 0xFF, out);
      out += ';';
      AppendNumber(value & 0xFF, out);
      return;
    default:
      return;  // the default is the reset's
  }
}

}  // namespace

void AppendPen(const ChildCell& cell, std::string& out) {
  using namespace cell_attr;
  // The leading 0 resets everything, so the pen never depends on what was sent before and unset
  // attributes need no code.
  out += "\033[0";
  if (cell.attrs & BOLD) out += ";1";
  if (cell.attrs & ITALIC) out += ";3";
  switch ((cell.attrs & UNDERLINE) >> UNDERLINE_SHIFT) {
    case VTERM_UNDERLINE_SINGLE:
      out += ";4";
      break;
    case VTERM_UNDERLINE_DOUBLE:
      out += ";21";
      break;
    case VTERM_UNDERLINE_CURLY:
      out += ";4:3";
      break;
    default:
      break;
  }
  if (cell.attrs & BLINK) out += ";5";
  if (cell.attrs & REVERSE) out += ";7";
  if (cell.attrs & CONCEAL) out += ";8";
  if (cell.attrs & STRIKE) out += ";9";
  if (const unsigned font = (cell.attrs & FONT) >> FONT_SHIFT) {
    out += ';';
    AppendNumber(10 + font, out);
  }
  AppendColor(cell.fg, 30, out);
  AppendColor(cell.bg, 40, out);
  out += 'm';
}

void AppendText(const ChildRow& row, int col, std::string& out) {
  const ChildCell& cell = row.cells[size_t(col)];
  // An empty cell still takes up its column, so it prints as a space.
  if (cell.ch == 0) {
    out += ' ';
    return;
  }
  out += pc::EncodeUtf8(cell.ch).view();
  if (!(cell.attrs & cell_attr::MARKS)) return;
  if (const ChildMarks* marks = row.marksAt(col))
    for (size_t i = 0; i < marks->count; ++i) out += pc::EncodeUtf8(marks->chars[i]).view();
}

}  // namespace bridge
