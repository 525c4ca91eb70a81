/*
 * Pins the PC palette's colour conversions, then the exact escape bytes that take a terminal from
 * one pen to another in each colour mode.
 */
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
  // Blue is 0,0,170 and the nearest blue step of xterm's colour cube is 175, its third, hence 16 +
  // 3 = 19.
  const Case cases[] = {{0, 16}, {1, 19}, {6, 130}, {7, 248}, {8, 240}, {14, 227}, {15, 231}};
  for (const Case& c : cases) EXPECT_EQ(pc::PcColorTo256(c.pc), c.xterm) << c.pc;
}

TEST(PcPalette, ExactRgbOfBrownAndLightBlue) {
  // Brown breaks the pattern: its green is 55h, where plain dark yellow would have AAh.
  EXPECT_EQ(pc::PcColorRgb(6), (pc::Rgb{0xAA, 0x55, 0x00}));
  EXPECT_EQ(pc::PcColorRgb(9), (pc::Rgb{0x55, 0x55, 0xFF}));
}

std::string Change(uint8_t attr, ColorMode mode, bool monochrome = false) {
  std::string out;
  // Starting from the default pen, the result names just what the attribute adds to it.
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
  // Blue on blue: without colours, equal front and back can only be kept by hiding the glyph.
  EXPECT_TRUE(PenForAttribute(0x11, false, ColorMode::NONE).invisible);
}

TEST(Pen, OnlyTheChangedPartsAreNamed) {
  ColorMode mode = ColorMode::ANSI16;
  std::string out;
  AppendPenChange(out, PenForAttribute(0x9E, false, mode), PenForAttribute(0x1C, false, mode),
                  mode);
  // 9Eh to 1Ch ends the blink (25) and turns yellow light red (91); the blue background stays, so
  // no 44.
  EXPECT_EQ(out, "\x1b[25;91m");
}

}  // namespace
}  // namespace console
