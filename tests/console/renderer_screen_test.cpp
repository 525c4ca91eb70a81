// The renderer's bytes played into an emulated terminal: after every frame each
// cell of the machine's screen must look on the terminal as the machine has it,
// however the renderer chose to order the cells, move the cursor or name the pen.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "console/renderer.h"
#include "pc/code_page_437.h"
#include "pc/pc_palette.h"

namespace console {
namespace {

// What one cell shows: its character, the colours in front and behind as the
// terminal names them (an index, an RGB value or a default) and its attributes.
struct Look {
  char32_t ch = ' ';
  uint32_t fg = 0, bg = 0;
  bool bold = false, underline = false, blink = false, reverse = false;
};

constexpr uint32_t DEFAULT_FG = 1u << 30, DEFAULT_BG = 2u << 30, INDEXED = 1u << 29;

uint32_t ColourKey(const VTermColor& colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour)) return DEFAULT_FG;
  if (VTERM_COLOR_IS_DEFAULT_BG(&colour)) return DEFAULT_BG;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return INDEXED | colour.indexed.idx;
  return uint32_t(colour.rgb.red) << 16 | uint32_t(colour.rgb.green) << 8 | colour.rgb.blue;
}

// The key of a PC colour as the renderer names it in `mode`.
uint32_t PcColourKey(int colour, ColorMode mode, bool background) {
  if (colour < 0) return background ? DEFAULT_BG : DEFAULT_FG;
  switch (mode) {
    case ColorMode::TRUECOLOR: {
      const pc::Rgb rgb = pc::PcColorRgb(colour);
      return uint32_t(rgb.r) << 16 | uint32_t(rgb.g) << 8 | rgb.b;
    }
    case ColorMode::COLOR256:
      return INDEXED | uint32_t(pc::PcColorTo256(colour));
    default:
      return INDEXED | uint32_t(pc::PcColorToAnsi16(colour));
  }
}

class Terminal {
 public:
  Terminal(int rows, int cols) : vt_(vterm_new(rows, cols)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Terminal() { vterm_free(vt_); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  Look look(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    Look look;
    look.ch = cell.chars[0] ? cell.chars[0] : U' ';
    look.fg = ColourKey(cell.fg);
    look.bg = ColourKey(cell.bg);
    look.bold = cell.attrs.bold;
    look.underline = cell.attrs.underline != 0;
    look.blink = cell.attrs.blink;
    look.reverse = cell.attrs.reverse;
    return look;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_ = nullptr;
};

// Whether the terminal's look of a cell is the one the machine's cell asks for:
// the same glyph; for a blank the same background (reverse video swapping the
// colours), underline and blink; for others the same colours and attributes.
::testing::AssertionResult SameLook(const Look& seen, const Cell& cell, bool monochrome,
                                    ColorMode mode) {
  const Pen pen = PenForAttribute(cell.attr, monochrome, mode);
  Look want;
  want.ch = pen.invisible ? U' ' : pc::Cp437ToUnicode(cell.ch);
  if (!pen.invisible) {
    want.fg = PcColourKey(pen.fg, mode, false);
    want.bg = PcColourKey(pen.bg, mode, true);
    want.bold = pen.bright;
    want.underline = pen.underline;
    want.blink = pen.blink;
    want.reverse = pen.reverse;
  } else {
    want.fg = DEFAULT_FG;
    want.bg = DEFAULT_BG;
  }
  const auto front = [](const Look& l) { return l.reverse ? l.bg : l.fg; };
  const auto behind = [](const Look& l) { return l.reverse ? l.fg : l.bg; };
  const bool blank = want.ch == U' ';
  bool same = seen.ch == want.ch && behind(seen) == behind(want) &&
              seen.underline == want.underline && seen.blink == want.blink;
  if (!blank) same = same && front(seen) == front(want) && seen.bold == want.bold;
  if (blank && (seen.reverse || want.reverse)) same = same && seen.bold == want.bold;
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::hex << "cell " << int(cell.ch) << "/" << int(cell.attr) << ": seen U+"
         << uint32_t(seen.ch) << " fg " << seen.fg << " bg " << seen.bg << " rev " << seen.reverse
         << " bold " << seen.bold << ", wanted U+" << uint32_t(want.ch) << " fg " << want.fg
         << " bg " << want.bg << " rev " << want.reverse << " bold " << want.bold;
}

// Frames as a program changes them: boxes of one attribute, buttons whose colours
// swap as they are chosen, numbers written over blanks, and now and then any cell
// at all.
class FrameMaker {
 public:
  explicit FrameMaker(uint32_t seed) : random_(seed) {}

  void next(TextScreen& screen) {
    static constexpr uint8_t ATTRS[] = {0x07, 0x0E, 0x70, 0x1F, 0x2F, 0x00, 0x8E, 0x78,
                                        0x01, 0x09, 0x4C, 0x07, 0x88, 0xF0, 0x66, 0x17};
    static constexpr uint8_t GLYPHS[] = {' ', ' ', ' ', 'A', '7', 0x00, 0xDB, 0xFF, 0xC4, 0xFB};
    const auto pick = [&](auto& table) { return table[random_() % std::size(table)]; };
    switch (random_() % 4) {
      case 0: {  // a box
        const int row = int(random_() % 20), col = int(random_() % 60);
        const uint8_t attr = pick(ATTRS);
        for (int r = row; r < row + int(random_() % 5) + 1; ++r)
          for (int c = col; c < col + int(random_() % 20) + 1; ++c) screen.at(r, c) = {' ', attr};
        break;
      }
      case 1: {  // a button chosen: its colours swap
        const int row = int(random_() % 25), col = int(random_() % 75);
        for (int c = col; c < col + 5; ++c) {
          Cell& cell = screen.at(row, c);
          cell.attr =
              uint8_t((cell.attr & 0x80) | (cell.attr & 0x07) << 4 | (cell.attr >> 4 & 0x07));
        }
        screen.at(row, col + 2).ch = uint8_t('0' + random_() % 10);
        break;
      }
      case 2: {  // a number over blanks
        const int row = int(random_() % 25), col = int(random_() % 60);
        const uint8_t attr = pick(ATTRS);
        const int digits = int(random_() % 16);
        for (int c = col; c < col + 16; ++c)
          screen.at(row, c) = {uint8_t(c - col < 16 - digits ? ' ' : '0' + random_() % 10), attr};
        break;
      }
      default:
        for (int n = int(random_() % 12); n > 0; --n)
          screen.at(int(random_() % 25), int(random_() % 80)) = {pick(GLYPHS), pick(ATTRS)};
        break;
    }
  }

 private:
  std::mt19937 random_;
};

struct Setting {
  ColorMode mode;
  bool monochrome;
  int rows, cols;
};

TEST(RendererOnATerminal, EveryFrameLooksAsTheMachineHasIt) {
  const Setting setups[] = {
      {ColorMode::COLOR256, false, 25, 80}, {ColorMode::TRUECOLOR, false, 25, 80},
      {ColorMode::ANSI16, false, 25, 80},   {ColorMode::NONE, false, 25, 80},
      {ColorMode::COLOR256, true, 25, 80},  {ColorMode::COLOR256, false, 30, 100},
  };
  constexpr int FRAMES = 150;
  for (const Setting& setup : setups) {
    SCOPED_TRACE(std::to_string(int(setup.mode)) + (setup.monochrome ? " mono " : " colour ") +
                 std::to_string(setup.cols) + "x" + std::to_string(setup.rows));
    Terminal terminal(setup.rows, setup.cols);
    Renderer renderer(setup.mode, [&](std::string_view bytes) { terminal.feed(bytes); });
    renderer.resize(setup.rows, setup.cols);
    TextScreen screen{};
    screen.monochrome = setup.monochrome;
    FrameMaker maker(uint32_t(setup.mode) * 7 + setup.monochrome + uint32_t(setup.cols));
    int wrong = 0;
    for (int frame = 0; frame < FRAMES && wrong < 5; ++frame) {
      maker.next(screen);
      screen.cursor = {uint8_t(frame % 25), uint8_t(frame * 7 % 80), 6, 7};
      if (frame == FRAMES / 2) renderer.invalidate();
      renderer.render(screen);
      const ScreenOrigin origin = renderer.origin();
      for (int r = 0; r < SCREEN_ROWS && wrong < 5; ++r)
        for (int c = 0; c < SCREEN_COLS && wrong < 5; ++c) {
          const auto same = SameLook(terminal.look(origin.row + r, origin.col + c), screen.at(r, c),
                                     setup.monochrome, setup.mode);
          if (!same) ++wrong;
          EXPECT_TRUE(same) << "frame " << frame << " at " << r << "," << c;
        }
    }
  }
}

}  // namespace
}  // namespace console
