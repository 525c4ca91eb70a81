// The host program's screen as PC cells: scrolling (the whole screen and a
// scroll region), the alternate screen and the way back, erasing with the
// pen's background, wide characters, and the terminal's answers.
#include "console/child_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

struct Screen {
  Screen() : screen({5, 10}, [this](std::string_view b) { replies += b; }) {}
  std::string row(int r) {
    std::string text;
    for (int c = 0; c < screen.size().cols; ++c) text += char(screen.cellAt(r, c) & 0xFF);
    return text;
  }
  uint8_t attr(int r, int c) { return uint8_t(screen.cellAt(r, c) >> 8); }
  std::string replies;
  ChildScreen screen;
};

TEST(ChildScreen, ScrollsTheScreenAndARegionByRows) {
  Screen s;
  s.screen.feed("1\r\n2\r\n3\r\n4\r\n5\r\n6");
  EXPECT_EQ(s.row(0), "2         ");
  EXPECT_EQ(s.row(3), "5         ");
  EXPECT_EQ(s.row(4), "6         ");
  // Rows 2-4 scroll alone; rows 1 and 5 stay.
  s.screen.feed("\033[2;4r\033[4;1H\nX\033[2;1H\033MY");
  EXPECT_EQ(s.row(0), "2         ");
  EXPECT_EQ(s.row(1), "Y         ");
  EXPECT_EQ(s.row(2), "4         ");
  EXPECT_EQ(s.row(3), "5         ");
  EXPECT_EQ(s.row(4), "6         ");
}

TEST(ChildScreen, TheAlternateScreenGivesTheMainOneBack) {
  Screen s;
  s.screen.feed("main\033[?1049h\033[H\033[31mfull");
  EXPECT_EQ(s.row(0), "full      ");
  EXPECT_EQ(s.attr(0, 0), 0x04);
  s.screen.feed("\033[?1049l");
  EXPECT_EQ(s.row(0), "main      ");
  EXPECT_EQ(s.attr(0, 0), 0x07);
  EXPECT_EQ(s.screen.cursor().col, 4);
}

TEST(ChildScreen, ErasesWithThePensBackgroundAndBlanksAWideCharactersSecondCell) {
  Screen s;
  s.screen.feed("\033[44m\033[2J\033[H\xe4\xb8\xad!");
  EXPECT_EQ(s.attr(3, 5), 0x17);            // blank on blue
  EXPECT_EQ(s.row(0).substr(0, 3), "? !");  // no 437 glyph, then its second cell
  EXPECT_EQ(s.screen.cursor().col, 3);
}

TEST(ChildScreen, AnswersTheProgramsQueries) {
  Screen s;
  s.screen.feed("ab\033[6n");
  EXPECT_EQ(s.replies, "\033[1;3R");
}

}  // namespace
}  // namespace console
