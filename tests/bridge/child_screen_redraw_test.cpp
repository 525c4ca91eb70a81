// Cells drawn again from the host program's screen, checked against libvterm's
// own screen as a terminal: one terminal is given the program's bytes; another
// the same bytes, something drawn over them, then the covered cells redrawn (or
// a blank one given all cells); both must show the same, cell by cell, in
// characters, colours and attributes, and go on alike with the program's next
// output.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bridge/child_screen.h"

namespace bridge {
namespace {

constexpr PtySize SIZE{6, 12};

// libvterm's screen, as the user's terminal.
class Terminal {
 public:
  Terminal() : vt_(vterm_new(SIZE.rows, SIZE.cols)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~Terminal() { vterm_free(vt_); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void write(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  // What a cell shows: characters, width, colours, attributes.
  std::string cell(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, {row, col}, &cell);
    std::string text;
    // The second cell of a wide character shows the first's pen (libvterm keeps
    // whatever pen it had before).
    if (cell.chars[0] == uint32_t(-1)) return "second half";
    // An erased cell holds no character, a cell drawn blank a space: both show alike.
    if (cell.chars[0] == 0) cell.chars[0] = ' ';
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && (i == 0 || cell.chars[i]); ++i)
      text += Format("U+%04X ", cell.chars[i]);
    const VTermScreenCellAttrs& a = cell.attrs;
    return text + Format("w%d fg %s bg %s b%u i%u u%u k%u r%u s%u f%u", cell.width,
                         Color(cell.fg).c_str(), Color(cell.bg).c_str(), a.bold, a.italic,
                         a.underline, a.blink, a.reverse, a.strike, a.font);
  }

 private:
  template <typename... Args>
  static std::string Format(const char* format, Args... args) {
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    return text;
  }
  static std::string Color(const VTermColor& c) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return "default";
    if (VTERM_COLOR_IS_INDEXED(&c)) return Format("%u", c.indexed.idx);
    return Format("#%02x%02x%02x", c.rgb.red, c.rgb.green, c.rgb.blue);
  }

  VTerm* vt_;
  VTermScreen* screen_;
};

void ExpectSameCells(const Terminal& expected, const Terminal& shown) {
  for (int row = 0; row < SIZE.rows; ++row)
    for (int col = 0; col < SIZE.cols; ++col)
      ASSERT_EQ(shown.cell(row, col), expected.cell(row, col)) << "row " << row << " col " << col;
}

struct Case {
  const char* name;
  std::vector<std::string_view> reads;  // the program's output, as the pty's reads fall
};

const Case CASES[] = {
    {"true colour", {"\033[38;2;255;128;0;48;2;0;0;80mtrue\033[0m col\033[48;2;9;9;9mour"}},
    {"256 colours", {"\033[38;5;208;48;5;22mcube\033[38;5;244mgrey\033[48;5;3mdim"}},
    {"16 colours", {"\033[31mred\033[1;92mbright\r\n\033[44mblue\033[0;97;100mx\033[39;49my"}},
    {"attributes",
     {"\033[1mb\033[3mi\033[4mu\033[21md\033[4:3mc\033[5mk\033[7mr\033[9ms\033[11mf\033[0m."
      "\r\n\033[4;31mline\033[24;7m rev"}},
    {"wide characters",
     {"ab\xe4\xb8\xad\xe6\x96\x87!"
      "\r\n\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad"}},
    {"combining marks",
     {"cafe\xcc\x81 n\xcc\x83o\xcc\x88\xcc\x81", "\r\nabcdefghijkl", "\xcc\x81", "x"}},
    {"a mark split from its letter", {"\033[32mcafe", "\xcc\x81", "!"}},
    {"a mark cut between reads, then a move", {"ab\xe2\x80", "\x8b\033[3;3Hx"}},
    {"emoji", {"\xf0\x9f\x98\x80 ok \xf0\x9f\x91\x8d\xef\xb8\x8f!"}},
    {"line drawing", {"\033(0lqqk\033(B\r\n\033(0x\033(Bab\033(0x\033(B"}},
    {"erased in colour", {"\033[44m\033[2J\033[H\033[33mtext\033[K\r\n\033[41mr\033[0K\033[0m"}},
    {"scrolled with a region",
     {"\033[31m1\r\n\033[32m2\xe4\xb8\xad\r\n3\r\n4\r\n5\r\n6\r\n7\033[2;4r\033[4;1H\n\033[45mX"
      "\033[2;1H\033M\033[4mY\033[r"}},
    {"inserted and deleted characters",
     {"0123456789ab\r\n\033[33mxy\xe4\xb8\xad\033[1;3H\033[2@\033[2;2H\033[1P\033[3;1Hq\033[2X"}},
    {"the alternate screen", {"main\033[?1049h\033[H\033[31mfull\xe4\xb8\xad"}},
    {"back from the alternate screen", {"main\033[?1049h\033[H\033[31mfull\033[?1049l tail"}},
};

// Every cell redrawn on a blank terminal shows as on the program's own terminal,
// and the program's next output goes on alike after its cursor and pen.
TEST(ChildScreenRedraw, EveryCellOnABlankTerminalShowsAsTheProgramDrewIt) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.name);
    ChildScreen screen(SIZE, nullptr);
    Terminal expected, shown;
    std::string whole;  // one write: libvterm alone joins marks only within one
    for (const std::string_view read : c.reads) {
      screen.feed(read);
      whole += read;
    }
    expected.write(whole);
    std::string out;
    screen.redraw(std::vector<uint8_t>(size_t(SIZE.rows * SIZE.cols), 1), out);
    shown.write(out);
    ExpectSameCells(expected, shown);
    std::string back;
    screen.restoreCursorAndPen(back);
    shown.write(back);
    const std::string_view next = "Z\033[KQ\r\n\033[Lw";
    shown.write(next);
    expected.write(next);
    ExpectSameCells(expected, shown);
  }
}

// Something drawn over a block of cells (a pop-up), then only those cells
// redrawn: the terminal shows the program's screen again, wide characters
// that the block's edges cut included.
TEST(ChildScreenRedraw, CoveredCellsRedrawnLeaveNoTrace) {
  struct Block {
    int top, left, bottom, right;  // rows [top, bottom), columns [left, right)
  };
  const Block blocks[] = {{0, 3, 4, 8}, {1, 0, 6, 12}, {2, 5, 3, 6}, {0, 0, 1, 1}};
  for (const Case& c : CASES) {
    for (const Block& b : blocks) {
      SCOPED_TRACE(testing::Message() << c.name << ", block " << b.top << "," << b.left << " to "
                                      << b.bottom << "," << b.right);
      ChildScreen screen(SIZE, nullptr);
      Terminal expected, shown;
      std::string whole;
      for (const std::string_view read : c.reads) {
        screen.feed(read);
        whole += read;
      }
      expected.write(whole);
      shown.write(whole);
      std::vector<uint8_t> covered(size_t(SIZE.rows * SIZE.cols), 0);
      std::string block = "\0337\033[0;1;5;44;93m";
      for (int row = b.top; row < b.bottom; ++row) {
        block += "\033[" + std::to_string(row + 1) + ";" + std::to_string(b.left + 1) + "H";
        for (int col = b.left; col < b.right; ++col) {
          block += '#';
          covered[size_t(row * SIZE.cols + col)] = 1;
        }
      }
      shown.write(block);
      std::string out;
      screen.redraw(covered, out);
      shown.write(out + "\0338");
      ExpectSameCells(expected, shown);
    }
  }
}

// Only the cells asked for are drawn, each positioned once per run, and the pen
// is set only where it changes; a cell never written is erased, not written: to
// the row's end where all of the rest is erased, else as many as there are.
TEST(ChildScreenRedraw, DrawsRunsOfCellsWithThePenSetWhereItChanges) {
  ChildScreen screen(SIZE, nullptr);
  screen.feed("ab\033[31mcd\033[0me\r\n\xe4\xb8\xadz");
  std::vector<uint8_t> cells(size_t(SIZE.rows * SIZE.cols), 0);
  for (const int at : {0, 1, 2, 3, 4, 7, SIZE.cols + 1, SIZE.cols + 2}) cells[size_t(at)] = 1;
  std::string out;
  screen.redraw(cells, out);
  EXPECT_EQ(out,
            "\033[1;1H\033[0mab\033[0;31mcd\033[0me\033[1;8H\033[K"
            "\033[2;1H\xe4\xb8\xadz");
  ChildScreen gap(SIZE, nullptr);
  gap.feed("ab\033[44m\033[3X\033[3Cz");
  std::fill(cells.begin(), cells.end(), 0);
  for (const int at : {2, 3, 4, 5}) cells[size_t(at)] = 1;
  out.clear();
  gap.redraw(cells, out);
  EXPECT_EQ(out, "\033[1;3H\033[0;44m\033[3X\033[1;6Hz");
}

// libvterm takes no notice of conceal: the screen keeps it, draws it again,
// and the machine's mirror shows the text in its background's colour.
TEST(ChildScreenRedraw, ConcealedTextStaysConcealed) {
  ChildScreen screen(SIZE, nullptr);
  screen.feed("a\033[8;44mpw\033[28mb\033[8m\033[38;5;8mc\033[0md");
  std::string out;
  screen.redraw(std::vector<uint8_t>(size_t(SIZE.cols), 1), out);
  EXPECT_EQ(out.substr(0, out.find("d") + 1),
            "\033[1;1H\033[0ma\033[0;8;44mpw\033[0;44mb\033[0;8;90;44mc\033[0md");
  for (const int col : {1, 2, 4}) {
    const uint8_t attr = uint8_t(screen.cellAt(0, col) >> 8);
    EXPECT_EQ(attr & 0x0F, attr >> 4 & 0x07) << col;
  }
  EXPECT_EQ(screen.cellAt(0, 3) >> 8, 0x17);
}

}  // namespace
}  // namespace bridge
