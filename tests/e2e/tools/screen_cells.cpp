// screen_cells ROWS COLS: reads a terminal's screen as `tmux capture-pane -p -e`
// prints it (rows of text with SGR changes) and writes what a user sees of it,
// a line a row: the characters, each run headed by its colours and attributes.
// Blanks that show nothing (no background, no underline, no reverse) at a row's
// end are left out, so two captures compare equal exactly when they look alike,
// whatever cells a terminal keeps past a line's end.
#include <vterm.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

#include "pc/utf8_char.h"

namespace {

std::string Colour(const VTermColor& colour, bool background) {
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&colour) : VTERM_COLOR_IS_DEFAULT_FG(&colour))
    return "default";
  if (VTERM_COLOR_IS_INDEXED(&colour)) return "index " + std::to_string(colour.indexed.idx);
  return "rgb " + std::to_string(colour.rgb.red) + "," + std::to_string(colour.rgb.green) + "," +
         std::to_string(colour.rgb.blue);
}

std::string Pen(const VTermScreenCell& cell) {
  const VTermScreenCellAttrs& a = cell.attrs;
  return "{" + Colour(cell.fg, false) + " on " + Colour(cell.bg, true) + (a.bold ? " bold" : "") +
         (a.underline ? " underline" + std::to_string(a.underline) : "") +
         (a.italic ? " italic" : "") + (a.blink ? " blink" : "") + (a.reverse ? " reverse" : "") +
         (a.strike ? " strike" : "") + "}";
}

// A blank that looks like nothing at all.
bool Invisible(const VTermScreenCell& cell) {
  return (cell.chars[0] == 0 || cell.chars[0] == ' ') && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) &&
         !cell.attrs.underline && !cell.attrs.reverse && !cell.attrs.strike;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: screen_cells ROWS COLS < capture\n");
    return 2;
  }
  const int rows = std::atoi(argv[1]);
  const int cols = std::atoi(argv[2]);
  if (rows <= 0 || cols <= 0) return 2;
  std::string capture{std::istreambuf_iterator<char>(std::cin), {}};
  // The capture's rows end in a bare line feed.
  std::string bytes;
  for (const char ch : capture) {
    if (ch == '\n') bytes += '\r';
    bytes += ch;
  }
  VTerm* vt = vterm_new(rows + 1, cols);  // a spare row: the last row's line end scrolls none
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt, bytes.data(), bytes.size());
  for (int row = 0; row < rows; ++row) {
    std::string line, pen;
    size_t shown = 0;  // the line's length up to its last visible cell
    for (int col = 0; col < cols; ++col) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen, VTermPos{row, col}, &cell);
      // The second half of a wide character.
      if (cell.width == 0 || cell.chars[0] == uint32_t(-1)) continue;
      const std::string now = Pen(cell);
      if (now != pen) line += now;
      pen = now;
      if (cell.chars[0] == 0)
        line += ' ';
      else
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
          line += pc::EncodeUtf8(char32_t(cell.chars[i])).view();
      if (!Invisible(cell)) shown = line.size();
    }
    line.resize(shown);
    std::cout << line << '\n';
  }
  vterm_free(vt);
  return 0;
}
