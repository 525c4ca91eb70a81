// The host program's screen as PC cells: scrolling (the whole screen and a
// scroll region), the alternate screen and the way back, erasing with the
// pen's background, wide characters, and the terminal's answers.
#include "bridge/child_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/host_program.h"
#include "support/test_pc.h"

namespace bridge {
namespace {

using namespace std::string_view_literals;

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

TEST(ChildScreen, FewerRowsKeepTheCursorsLineAsATerminalDoes) {
  Screen s;
  s.screen.feed("1\r\n2\r\n3\r\n4\r\n$ ");
  s.screen.resize({3, 10});
  EXPECT_EQ(s.row(0), "3         ");
  EXPECT_EQ(s.row(2), "$         ");
  EXPECT_EQ(s.screen.cursor().row, 2);
  EXPECT_EQ(s.screen.cursor().col, 2);
  s.screen.feed("x");
  EXPECT_EQ(s.row(2), "$ x       ");
  // More rows come below; a cursor above the new bottom keeps every row.
  s.screen.resize({4, 10});
  s.screen.feed("\033[H");
  s.screen.resize({2, 10});
  EXPECT_EQ(s.row(0), "3         ");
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
  // The main screen is kept through a resize while the alternate one shows.
  s.screen.feed("\033[?1049h\033[Hfull");
  s.screen.resize({6, 12});
  s.screen.feed("\033[?1049l");
  EXPECT_EQ(s.row(0), "main        ");
  s.screen.resize({5, 3});
  s.screen.feed("\033[?1049h\033[Hxyz\033[?1049l");
  EXPECT_EQ(s.row(0), "mai");
}

TEST(ChildScreen, ErasesWithThePensBackgroundAndBlanksAWideCharactersSecondCell) {
  Screen s;
  s.screen.feed("\033[44m\033[2J\033[H\xe4\xb8\xad!");
  EXPECT_EQ(s.attr(3, 5), 0x17);            // blank on blue
  EXPECT_EQ(s.row(0).substr(0, 3), "? !");  // no 437 glyph, then its second cell
  EXPECT_EQ(s.screen.cursor().col, 3);
}

// A pty read may end inside a character, or inside a run of bytes that are no
// UTF-8; the screen shows what one read of the same bytes shows.
TEST(ChildScreen, ACharacterSplitBetweenReadsShowsAsInOneRead) {
  struct Case {
    std::string_view first, second, shown;
  };
  const Case cases[] = {
      {"\xc3", "\xa9x", "\x82x"},                    // é split after its lead byte
      {"\xe2\x94", "\x80x", "\xc4x"},                // a box line split after two of three bytes
      {"a\xf0\x9f", "\x98\x80x", "a? x"},            // a wide character with no glyph
      {"\xc3", "ab", "?ab"},                         // an unfinished character before plain text
      {"\xfd", "ab", "?ab"},                         // a byte no UTF-8 holds
      {"\xc3", "\xc3\xa9", "?\x82"},                 // a lead byte, then a whole character
      {"[\xd7\xd7\xd7", "\xd7\xd7", "[????"},        // leads that cut the one before short
      {"\xe0\x80", "\x80x\xed\xa0\x80", "???x???"},  // an overlong form and a surrogate
      // With line drawing in G0, ASCII after a UTF-8 character is still drawn in it.
      {"\033(0\xc3\xa9", "qx", "\x82\xc4\xb3"},
      {"\033(0\xc3\xa9q", "x", "\x82\xc4\xb3"},
      // A mark of no width that begins a read stays with the character before it,
      // in the last column too, where libvterm alone would start a line for it.
      {"abcdefghij", "\xe2\x80\x8b", "abcdefghij"},
      {"abcdefghij", "\xcc\x81", "abcdefghij"},
      {"e", "\xcc\x81x", "ex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.first) + std::string(c.second)));
    Screen whole, split;
    whole.screen.feed(std::string(c.first) + std::string(c.second));
    split.screen.feed(c.first);
    split.screen.feed(c.second);
    const std::string shown = std::string(c.shown) + std::string(10 - c.shown.size(), ' ');
    EXPECT_EQ(whole.row(0), shown);
    EXPECT_EQ(split.row(0), shown);
    EXPECT_EQ(split.screen.cursor().col, whole.screen.cursor().col);
    EXPECT_EQ(split.screen.cursor().row, whole.screen.cursor().row);
    EXPECT_EQ(split.row(1), whole.row(1));
  }
  // What waits for the end of its character is shown once the end comes.
  Screen s;
  s.screen.feed("x\xc3");
  EXPECT_EQ(s.row(0), "x         ");
  s.screen.feed("\xa9");  // é
  EXPECT_EQ(uint8_t(s.row(0)[1]), 0x82);
}

// A C1 control written in UTF-8 is no text: libvterm alone stepped the cursor back
// a column for it, off the screen at the first.
TEST(ChildScreen, AC1ControlInUtf8TakesNoCell) {
  Screen s;
  s.screen.feed(
      "ab\xc2\x94"
      "c");
  EXPECT_EQ(s.row(0), "abc       ");
  s.screen.feed("\r\n\xc2\x85\xc2\x9b");
  EXPECT_EQ(s.screen.cursor().col, 0);
  s.screen.feed("x");
  EXPECT_EQ(s.row(1), "x         ");
  EXPECT_EQ(s.screen.cursor().col, 1);
}

// REP repeats the character printed last; with none yet, or a zero-width one,
// there is nothing to repeat (libvterm alone would loop for ever on these).
TEST(ChildScreen, RepeatsTheLastCharacterAndNothingWhenThereIsNone) {
  struct Case {
    std::string_view first, second, shown;
  };
  const Case cases[] = {
      {"x\033[3b", "", "xxxx"},
      {"x\033[", "3b", "xxxx"},  // the sequence cut between two reads
      {"\033[3b", "A", "A"},
      {"\033[", "3bA", "A"},
      {"\xe2\x80\x8b\033[2bB", "", "B"},          // a zero-width space printed last
      {"\xcc\x81\033[2bB", "", "B"},              // a combining accent with nothing to combine with
      {"x\033[2", "\033[9b", "xxxxxxxxxx"},       // a sequence given up for a new one
      {"\033\0\b["sv, "4bB", "B"},                // controls inside the escape
      {"\xe2\x80\x8b\033\xcc\xcc[", "2bB", "B"},  // bytes of text inside it
      {"\xe2\x80\x8b\033$\xcc[", "2bB", "B"},     // and after an intermediate
      {"\033[1\xc3\xa9", "2bB",
       "\x82"
       "2bB"},                        // a character ends a sequence early, and shows
      {"\033[5?;\xff;", ";", "?;;"},  // a byte no UTF-8 holds, too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.first) + std::string(c.second)));
    Screen s;
    s.screen.feed(c.first);
    s.screen.feed(c.second);
    EXPECT_EQ(s.row(0), std::string(c.shown) + std::string(10 - c.shown.size(), ' '));
  }
}

// libvterm keeps 16 arguments of a control sequence and wrote more past the end of
// its array (a crash in the next free); a sequence over 1 KiB is no real one.
TEST(ChildScreen, DropsControlSequencesLibvtermCannotKeep) {
  Screen s;
  std::string sixteen = "\033[31";
  for (int i = 1; i < 16; ++i) sixteen += ";1";
  s.screen.feed("a" + sixteen + "mb");
  EXPECT_EQ(s.attr(0, 1), 0x0C);  // all 16 taken: red, bold
  s.screen.feed("\033[0m\033[32" + std::string(16, ';') + "mc");
  s.screen.feed("\033[" + std::string(40, ';') + "31md");
  s.screen.feed("\033[" + std::string(2000, '1') + "me");
  s.screen.feed("\033[34mf");
  EXPECT_EQ(s.row(0), "abcdef    ");
  for (int col : {2, 3, 4}) EXPECT_EQ(s.attr(0, col), 0x07) << col;
  EXPECT_EQ(s.attr(0, 5), 0x01);
  // A sequence cut short by one that is dropped ends there, as the dropped one's
  // ESC ends it: what follows is text, not more of its arguments.
  Screen t;
  t.screen.feed("\033[" + std::string(14, ';') + "\033[" + std::string(20, ';') + "m" +
                std::string(20, ';') + "mg");
  EXPECT_EQ(t.row(0), std::string(10, ';'));
  EXPECT_EQ(t.row(2), "mg        ");
}

TEST(ChildScreen, AnswersTheProgramsQueries) {
  Screen s;
  s.screen.feed("ab\033[6n");
  EXPECT_EQ(s.replies, "\033[1;3R");
}

// The bridge reads up to BRIDGE_READ_BYTES at once and feeds them on its task's
// stack (1 MiB): libvterm took four bytes of that stack for every byte of a
// write. A read of that size, of any mix of characters, fits, and shows as the
// same output fed in small pieces does.
TEST(ChildScreen, AReadOfTheBridgesSizeFitsOnATasksStackAndShowsAsInPieces) {
  const std::string_view patterns[] = {
      "y\r\n",
      // ASCII, two, three and four byte characters, line drawing in G0, colours.
      "ab\xc3\xa9\xe2\x94\x80\xf0\x9f\x98\x80\033(0qx\xc3\xa9q\033(B\033[31mz\033[m\r\n",
      "\xe2\x94\x80",  // one character of three bytes, cut anywhere
  };
  for (const std::string_view pattern : patterns) {
    SCOPED_TRACE(testing::PrintToString(std::string(pattern)));
    std::string flood;
    while (flood.size() + pattern.size() <= BRIDGE_READ_BYTES) flood += pattern;
    flood += "end";
    ChildScreen whole({25, 80}, nullptr), pieces({25, 80}, nullptr);
    support::TestPc pc;
    pc.boot([&] { whole.feed(flood); });
    ASSERT_EQ(pc.runUntilIdle().stop, pc::RunStop::EXITED);
    for (size_t at = 0; at < flood.size(); at += 1000)
      pieces.feed(std::string_view(flood).substr(at, 1000));
    for (int row = 0; row < 25; ++row)
      for (int col = 0; col < 80; ++col)
        ASSERT_EQ(whole.cellAt(row, col), pieces.cellAt(row, col)) << row << "," << col;
    EXPECT_EQ(whole.cursor().row, pieces.cursor().row);
    EXPECT_EQ(whole.cursor().col, pieces.cursor().col);
    EXPECT_EQ(uint8_t(whole.cellAt(whole.cursor().row, whole.cursor().col - 1)), 'd');
  }
}

// The mouse is reported to the program only as it asked: in its tracking mode
// (clicks, drags, every move) and its encoding, at its own cells.
TEST(ChildScreen, ReportsTheMouseInTheProgramsModeAndEncoding) {
  struct Event {
    bool move;
    int row, col, button;
    bool pressed;
  };
  struct Case {
    std::string_view modes;
    bool wanted;
    std::vector<Event> events;
    std::string_view reported;
  };
  const Event press{false, 5, 10, 1, true}, release{false, 5, 10, 1, false};
  const Event wheelUp{false, 0, 0, 4, true}, wheelDown{false, 0, 0, 5, true};
  const Event wheelLetGo{false, 0, 0, 4, false}, moved{true, 2, 3, 0, false};
  const Case cases[] = {
      {"\033[?1000h\033[?1006h", true, {press, release}, "\033[<0;11;6M\033[<0;11;6m"},
      {"\033[?1000h\033[?1006h",
       true,
       {wheelUp, wheelLetGo, wheelDown},
       "\033[<64;1;1M\033[<65;1;1M"},
      {"\033[?1000h\033[?1006h", true, {moved}, ""},  // clicks only
      {"\033[?1002h\033[?1006h", true, {press, moved}, "\033[<0;11;6M\033[<32;4;3M"},
      {"\033[?1003h\033[?1006h", true, {moved}, "\033[<35;4;3M"},
      {"\033[?1000h", true, {press}, "\033[M +&"},  // the original encoding
      {"", false, {press, release, wheelUp, moved}, ""},
      {"\033[?1000h\033[?1006h\033[?1000l", false, {press}, ""},
      {"\033[?1000h\033[?1006h\033c", false, {press}, ""},  // a reset
      {"\033c\033[?1000h\033[?1006h", true, {press}, "\033[<0;11;6M"},
      // Several modes in one sequence, in either order, each taken.
      {"\033[?1000;1006h", true, {press}, "\033[<0;11;6M"},
      {"\033[?1006;1000h", true, {press}, "\033[<0;11;6M"},
      {"\033[?1006;1000h\033[?1000;1006l", false, {press}, ""},
      {"\033[?1006;;1002h", true, {moved, press}, "\033[<0;11;6M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.modes)));
    Screen s;
    s.screen.resize({10, 20});
    s.screen.feed(c.modes);
    EXPECT_EQ(s.screen.wantsMouse(), c.wanted);
    for (const Event& e : c.events) {
      if (e.move)
        s.screen.mouseMove(e.row, e.col, VTERM_MOD_NONE);
      else
        s.screen.mouse(e.row, e.col, e.button, e.pressed, VTERM_MOD_NONE);
    }
    EXPECT_EQ(s.replies, c.reported);
  }
}

// What gives the terminal back the program's cursor and mouse modes: its own
// where it set them, the terminal's defaults where it did not.
TEST(ChildScreen, RestoresTheProgramsCursorAndMouseModes) {
  constexpr std::string_view NO_MOUSE = "\033[?1003l\033[?1002l\033[?1000l";
  struct Case {
    std::string_view output, modes;
  };
  const Case cases[] = {
      {"", "\033[?25h\033[0 q"},
      {"\033[?25l\033[4 q\033[?1002h", "\033[?25l\033[4 q\033[?1002h"},
      {"\033[?25l\033[?25h\033[5 q\033[?1000h", "\033[?25h\033[5 q\033[?1000h"},
      {"\033[6 q\033[?1003h", "\033[?25h\033[6 q\033[?1003h"},
      {"\033[3 q\033[2 q", "\033[?25h\033[2 q"},
      {"\033[4 q\033[0 q", "\033[?25h\033[0 q"},  // back to the terminal's own
      {"\033[?12l", "\033[?25h\033[2 q"},         // a block that does not blink
      {"\033[?1002h\033[?1002l", "\033[?25h\033[0 q"},
      {"\033[?25l\033[4 q\033[?1000h\033c", "\033[?25h\033[0 q"},  // a reset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.output)));
    Screen s;
    s.screen.feed(c.output);
    std::string out;
    s.screen.restoreModes(out);
    const size_t mouse = c.modes.find("\033[?100");
    const std::string expected = mouse == std::string_view::npos
                                     ? std::string(c.modes) + std::string(NO_MOUSE)
                                     : std::string(c.modes.substr(0, mouse)) +
                                           std::string(NO_MOUSE) +
                                           std::string(c.modes.substr(mouse));
    EXPECT_EQ(out, expected);
  }
  // The cursor and pen, for a terminal that saved none.
  Screen s;
  s.screen.feed("ab\033[3;5H\033[1;4;38;5;100;48;2;1;2;3m");
  std::string out;
  s.screen.restoreCursorAndPen(out);
  EXPECT_EQ(out, "\033[3;5H\033[0;1;4;38;5;100;48;2;1;2;3m");
}

// A paste reaches the program byte for byte (UTF-8, controls, line ends), between
// the markers only while it asks for bracketed pastes.
TEST(ChildScreen, PastesTheBytesAsTheyCame) {
  const std::string text = "caf\xc3\xa9 \xe2\x82\xac\t1+2\r\x03";
  struct Case {
    const char* name;
    const char* modes;
    std::string sent;
  };
  const Case cases[] = {
      {"plain", "", text},
      {"asked", "\033[?2004h", "\033[200~" + text + "\033[201~"},
      {"asked, then not", "\033[?2004h\033[?2004l", text},
  };
  for (const Case& c : cases) {
    Screen s;
    s.screen.feed(c.modes);
    s.replies.clear();
    s.screen.paste(text);
    EXPECT_EQ(s.replies, c.sent) << c.name;
  }
}

}  // namespace
}  // namespace bridge
