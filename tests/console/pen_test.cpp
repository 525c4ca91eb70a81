#include "console/pen.h"

#include <gtest/gtest.h>

#include "pc/pc_palette.h"

namespace console {
namespace {

TEST(PcPalette, NearestOf256Colours) {
  struct Case {
    int pc;
    int xterm;
  };
  const Case cases[] = {{0, 16}, {1, 19}, {6, 130}, {7, 248}, {8, 240}, {14, 227}, {15, 231}};
  for (const Case& c : cases) EXPECT_EQ(pc::PcColorTo256(c.pc), c.xterm) << c.pc;
}

TEST(PcPalette, ExactRgbOfBrownAndLightBlue) {
  EXPECT_EQ(pc::PcColorRgb(6), (pc::Rgb{0xAA, 0x55, 0x00}));
  EXPECT_EQ(pc::PcColorRgb(9), (pc::Rgb{0x55, 0x55, 0xFF}));
}

std::string Change(uint8_t attr, ColorMode mode, bool monochrome = false) {
  std::string out;
  AppendPenChange(out, Pen{}, PenForAttribute(attr, monochrome, mode), mode);
  return out;
}

TEST(Pen, YellowOnBlueInEveryColourMode) {
  EXPECT_EQ(Change(0x1E, ColorMode::TRUECOLOR), "\x1b[38;2;255;255;85;48;2;0;0;170m");
  EXPECT_EQ(Change(0x1E, ColorMode::COLOR256), "\x1b[38;5;227;48;5;19m");
  EXPECT_EQ(Change(0x1E, ColorMode::ANSI16), "\x1b[93;44m");
  // PC red (4) is ANSI red (1); PC cyan (3) is ANSI cyan (6).
  EXPECT_EQ(Change(0x43, ColorMode::ANSI16), "\x1b[36;41m");
}

TEST(Pen, ColourScreenOnATerminalWithoutColour) {
  EXPECT_EQ(Change(0x1E, ColorMode::NONE), "\x1b[1;7m");
  EXPECT_EQ(Change(0x07, ColorMode::NONE), "");
  EXPECT_TRUE(PenForAttribute(0x11, false, ColorMode::NONE).invisible);
}

TEST(Pen, OnlyTheChangedPartsAreNamed) {
  ColorMode mode = ColorMode::ANSI16;
  std::string out;
  AppendPenChange(out, PenForAttribute(0x9E, false, mode), PenForAttribute(0x1C, false, mode),
                  mode);
  EXPECT_EQ(out, "\x1b[25;91m");
}

// The bytes from the terminal's pen (that of `from`) to one that shows `to`.
struct Way {
  uint8_t from, to;
  bool blank;
  ColorMode mode;
  const char* bytes;
};

TEST(Pen, TheCheapestPenThatLooksTheSame) {
  const Way ways[] = {
      // Black on grey is grey on black in reverse video.
      {0x07, 0x70, false, ColorMode::COLOR256, "\x1b[7m"},
      {0x07, 0x70, false, ColorMode::ANSI16, "\x1b[7m"},
      {0x07, 0x70, false, ColorMode::TRUECOLOR, "\x1b[7m"},
      {0x0E, 0x60, false, ColorMode::COLOR256, "\x1b[7;38;5;130m"},
      {0x0E, 0xE0, false, ColorMode::ANSI16, "\x1b[5;7;33m"},
      // A blank shows only its background: the foreground stays.
      {0x1E, 0x17, true, ColorMode::COLOR256, ""},
      {0x0E, 0x17, true, ColorMode::COLOR256, "\x1b[48;5;19m"},
      {0x0E, 0x17, false, ColorMode::COLOR256, "\x1b[38;5;248;48;5;19m"},
      // A reset and the colours, when shorter than undoing each attribute.
      {0x9E, 0x07, false, ColorMode::COLOR256, "\x1b[0;38;5;248;48;5;16m"},
      {0x9E, 0x07, false, ColorMode::NONE, "\x1b[0m"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(std::to_string(way.from) + " to " + std::to_string(way.to));
    const Pen from = PenForAttribute(way.from, false, way.mode);
    const Pen want = PenForAttribute(way.to, false, way.mode);
    const Pen pen = CheapestPen(from, want, way.blank, way.mode);
    EXPECT_TRUE(LooksAlike(pen, want, way.blank));
    std::string out;
    AppendPenChange(out, from, pen, way.mode);
    EXPECT_EQ(out, way.bytes);
    EXPECT_EQ(PenChangeBytes(from, pen, way.mode), out.size());
  }
}

TEST(Pen, LooksAlikeAsTheTerminalShowsIt) {
  const Pen greyOnBlack{.fg = 7, .bg = 0};
  const Pen blackOnGreyReversed{.fg = 0, .bg = 7, .reverse = true};
  const Pen whiteOnBlack{.fg = 15, .bg = 0};
  struct Case {
    Pen terminal, wanted;
    bool blank, alike;
  };
  const Case cases[] = {
      {blackOnGreyReversed, greyOnBlack, false, true},
      {whiteOnBlack, greyOnBlack, false, false},
      {whiteOnBlack, greyOnBlack, true, true},  // a blank has no foreground
      {Pen{.fg = 15, .bg = 0, .underline = true}, greyOnBlack, true, false},
      {Pen{.fg = 15, .bg = 0, .blink = true}, greyOnBlack, true, false},
      // A default foreground is not the default background, reversed or not.
      {Pen{.reverse = true}, Pen{}, true, false},
      // Bold may brighten what reverse video puts behind.
      {Pen{.bright = true, .reverse = true}, Pen{.reverse = true}, true, false},
      {Pen{.bright = true}, Pen{}, true, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(LooksAlike(c.terminal, c.wanted, c.blank), c.alike) << i;
  }
}

}  // namespace
}  // namespace console
