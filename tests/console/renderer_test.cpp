#include "console/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace console {
namespace {

class RendererTest : public ::testing::Test {
 protected:
  explicit RendererTest(ColorMode mode = ColorMode::TRUECOLOR)
      : renderer_(mode, [this](std::string_view bytes) { out_ += bytes; }) {}

  // Draws the first (full) frame and forgets its bytes.
  void drawInitialFrame() {
    renderer_.render(screen_);
    out_.clear();
  }

  // Empties the buffer as it returns it, so each comparison sees only the bytes written since the
  // last one.
  std::string take() { return std::exchange(out_, {}); }

  TextScreen screen_{};
  std::string out_;
  // Declared after out_, so that the string its callback appends to is built before it and
  // destroyed after it.
  Renderer renderer_;
};

TEST_F(RendererTest, FirstFrameClearsAndDrawsEveryCell) {
  screen_.at(24, 79).ch = 'Z';
  renderer_.render(screen_);
  std::string bytes = take();
  EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_NE(bytes.find('Z'), std::string::npos);
  // Writing the last column forgets the cursor, so every row starts with a move.
  EXPECT_NE(bytes.find("\x1b[25H"), std::string::npos);
  // 80 x 25 is 2000 cells, and each takes at least one byte.
  EXPECT_GE(bytes.size(), 2000u);
}

TEST_F(RendererTest, OnlyChangedCellsAreWritten) {
  drawInitialFrame();
  screen_.at(3, 12).ch = 'A';
  screen_.at(3, 13).ch = 'B';
  renderer_.render(screen_);
  // Screen positions count from 0 and the terminal's from 1, so row 3, column 12 is 4;13. The
  // closing move puts the cursor back where the screen has it.
  EXPECT_EQ(take(), "\x1b[4;13HAB\x1b[1;1H");
}

TEST_F(RendererTest, UnchangedFrameWritesNothing) {
  drawInitialFrame();
  renderer_.render(screen_);
  EXPECT_EQ(take(), "");
}

TEST_F(RendererTest, RowsOutsideTheGivenSetAreNotCompared) {
  drawInitialFrame();
  screen_.at(3, 12).ch = 'A';
  screen_.at(9, 0).ch = 'B';
  RowSet rows;
  rows.set(3);
  rows.set(4);  // named but unchanged: nothing for it
  renderer_.render(screen_, rows);
  EXPECT_EQ(take(), "\x1b[4;13HA\x1b[1;1H");
  // A full frame after invalidate draws every row whatever the set says.
  renderer_.invalidate();
  renderer_.render(screen_, RowSet());
  EXPECT_NE(take().find('B'), std::string::npos);
}

TEST_F(RendererTest, AnotherAdapterRedrawsEveryCellInItsPens) {
  screen_.at(0, 0) = Cell{'M', 0x70};
  drawInitialFrame();
  screen_.monochrome = true;
  // The row set is empty, yet everything is redrawn: the same attributes mean other pens on the
  // other adapter, so no cell on the terminal can be kept.
  renderer_.render(screen_, RowSet());
  const std::string mono = take();
  EXPECT_NE(mono.find('M'), std::string::npos);
  EXPECT_GE(mono.size(), 2000u);
  // 70h is reverse video on a monochrome adapter, no colour at all.
  EXPECT_EQ(mono.find("38;2;"), std::string::npos);
  EXPECT_NE(mono.find("\x1b[7;39;49mM"), std::string::npos);
  // And back: the colour pens again.
  screen_.monochrome = false;
  renderer_.render(screen_, RowSet());
  EXPECT_NE(take().find("\x1b[38;2;0;0;0;48;2;170;170;170mM"), std::string::npos);
}

TEST_F(RendererTest, ShortGapIsRewrittenLongGapIsSkipped) {
  drawInitialFrame();
  screen_.at(5, 10).ch = 'X';
  screen_.at(5, 12).ch = 'Y';
  screen_.at(5, 40).ch = 'W';
  renderer_.render(screen_);
  // The single blank between X and Y is written again, as that is shorter than a move. After Y the
  // cursor is at column 13, and W at 40 is reached by moving 40 - 13 = 27 to the right.
  EXPECT_EQ(take(), "\x1b[6;11HX Y\x1b[27CW\x1b[1;1H");
}

TEST_F(RendererTest, PenChangesOnlyWhereTheAttributeChanges) {
  drawInitialFrame();
  screen_.at(0, 0) = {'1', 0x1E};
  screen_.at(0, 1) = {'2', 0x1E};
  screen_.at(0, 2) = {'3', 0x9E};  // blinking
  screen_.at(0, 3) = {'4', 0x07};
  // Just where the cursor stands after the four cells, so no closing move appears in the expected
  // bytes.
  screen_.cursor.col = 4;
  renderer_.render(screen_);
  EXPECT_EQ(take(),
            "\x1b[38;2;255;255;85;48;2;0;0;170m12\x1b[5m3"
            "\x1b[25;38;2;170;170;170;48;2;0;0;0m4");
}

TEST_F(RendererTest, CursorFollowsTheBiosShapeAndPosition) {
  drawInitialFrame();
  struct Case {
    CursorState cursor;
    const char* bytes;
  };
  // The order matters, as each case expects only what differs from the one before. The fourth has
  // the shape and position last sent, so showing the cursor is enough, and the hidden cases after
  // it send nothing more.
  const Case cases[] = {
      {{10, 20, 0, 7}, "\x1b[1 q\x1b[11;21H"},  // full block
      {{10, 20, 6, 7}, "\x1b[3 q"},             // underline
      {{10, 20, 0x26, 7}, "\x1b[?25l"},         // bit 5: hidden
      {{10, 20, 6, 7}, "\x1b[?25h"},            // shown again
      {{10, 20, 22, 0}, "\x1b[?25l"},           // 1600h: start below end and below the cell
      {{10, 20, 5, 3}, ""},                     // start below end: still hidden
      {{25, 0, 6, 7}, ""},                      // parked below the screen: still hidden
      {{2, 3, 6, 7}, "\x1b[3;4H\x1b[?25h"},
  };
  for (const Case& c : cases) {
    screen_.cursor = c.cursor;
    renderer_.render(screen_);
    EXPECT_EQ(take(), c.bytes) << int(c.cursor.row) << "," << int(c.cursor.startLine);
  }
}

TEST_F(RendererTest, MonochromeCursorUsesFourteenScanLines) {
  screen_.monochrome = true;
  screen_.cursor = {0, 0, 6, 12};  // upper half of a 14-line cell
  renderer_.render(screen_);
  EXPECT_NE(take().find("\x1b[1 q"), std::string::npos);
  screen_.cursor = {0, 0, 11, 12};
  renderer_.render(screen_);
  EXPECT_EQ(take(), "\x1b[3 q");
}

TEST_F(RendererTest, TooSmallTerminalShowsOneMessageThenRedrawsWhenGrown) {
  renderer_.resize(20, 60);
  renderer_.render(screen_);
  EXPECT_EQ(take(),
            "\x1b[0m\x1b[2J\x1b[?25l"
            "\x1b[HTALLYPOP needs a terminal of at least 80 x 25 (this one is"
            "\x1b[2H60 x 20). Make it larger, or press Ctrl+C to end TALLYPOP;"
            "\x1b[3Huntil then no key is taken.");
  renderer_.render(screen_);
  EXPECT_EQ(take(), "");

  renderer_.resize(30, 100);
  EXPECT_EQ(renderer_.origin(), (ScreenOrigin{2, 10}));
  screen_.at(0, 0).ch = 'Q';
  renderer_.render(screen_);
  std::string bytes = take();
  EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[2J\x1b[3;11H", 0), 0u) << bytes;
  EXPECT_NE(bytes.find('Q'), std::string::npos);
  EXPECT_NE(bytes.find("\x1b[3;11H\x1b[?25h"), std::string::npos);  // cursor centred too
}

// The message is broken between words, never inside a size, and never wider than
// the terminal; what does not fit below is left out.
TEST_F(RendererTest, TooSmallMessageWrapsAtWords) {
  const std::string full =
      "TALLYPOP needs a terminal of at least 80 x 25 (this one is COLS x ROWS). Make it "
      "larger, or press Ctrl+C to end TALLYPOP; until then no key is taken.";
  for (auto [rows, cols] : {std::pair{15, 60}, {24, 79}, {25, 40}, {20, 12}, {40, 9}, {40, 5}}) {
    SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
    renderer_.resize(rows, cols);
    renderer_.render(screen_);
    std::string out = take();
    out.erase(0, out.find("\x1b[H") + 3);
    std::string joined;
    for (size_t at = 0, row = 1; at <= out.size(); ++row) {
      const size_t next = out.find("\x1b[" + std::to_string(row + 1) + "H", at);
      const std::string line = out.substr(at, next == std::string::npos ? next : next - at);
      EXPECT_LE(int(line.size()), cols) << line;
      EXPECT_NE(line.back(), ' ') << line;
      joined += (joined.empty() ? "" : " ") + line;
      if (next == std::string::npos) break;
      at = next + 3 + std::to_string(row + 1).size();
    }
    std::string expected = full;
    expected.replace(expected.find("COLS x ROWS"), 11,
                     std::to_string(cols) + " x " + std::to_string(rows));
    if (cols >= 12) {
      EXPECT_EQ(joined, expected);
    }
  }
}

TEST_F(RendererTest, EveryResizeRedrawsInFull) {
  drawInitialFrame();
  renderer_.resize(25, 80);
  renderer_.render(screen_);
  EXPECT_EQ(take().rfind("\x1b[0m\x1b[2J", 0), 0u);
}

TEST_F(RendererTest, LastColumnWriteForgetsTheCursor) {
  drawInitialFrame();
  screen_.at(7, 79).ch = 'E';
  screen_.at(8, 0).ch = 'F';
  renderer_.render(screen_);
  // F is in the very next cell, but after a write in the last column terminals differ on where the
  // cursor is, so the row needs its own move.
  EXPECT_EQ(take(), "\x1b[8;80HE\x1b[9HF\x1b[1;1H");
}

TEST_F(RendererTest, OverAHostProgramOnlyCellsThatDifferFromItsMirrorAreDrawnAndCovered) {
  renderer_.resize(40, 120);
  // The page as the host program left it: its mirror.
  std::vector<uint8_t> mirror(sizeof(screen_.cells));
  std::memcpy(mirror.data(), screen_.cells.data(), mirror.size());
  std::vector<uint8_t> covered(40 * 120, 0);
  const auto flag = [&](int row, int col) { return covered[size_t(row) * 120 + size_t(col)]; };
  screen_.cursor.startLine = 0x20;  // hidden
  // Nothing differs: nothing is drawn but the cursor's state.
  renderer_.renderOverlay(screen_, mirror, covered, true);
  EXPECT_EQ(take(), "\x1b[0m\x1b[?25l");
  EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), 0);
  // A window of two cells: drawn at the centre (row 8, column 21 is the page's
  // top-left cell), and only those cells covered.
  screen_.at(0, 0) = Cell{'W', 0x1F};
  screen_.at(0, 1) = Cell{'X', 0x1F};
  renderer_.renderOverlay(screen_, mirror, covered, false);
  const std::string bytes = take();
  EXPECT_EQ(bytes.rfind("\x1b[8;21H", 0), 0u) << bytes;
  EXPECT_NE(bytes.find("WX"), std::string::npos) << bytes;
  EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), 2);
  EXPECT_TRUE(flag(7, 20) && flag(7, 21));
  // Unchanged: nothing again. A covered cell that is the mirror's again (the
  // window moved) is drawn as the page has it, and stays covered.
  renderer_.renderOverlay(screen_, mirror, covered, false);
  EXPECT_EQ(take(), "");
  screen_.at(0, 0) = Cell{};
  renderer_.renderOverlay(screen_, mirror, covered, false);
  EXPECT_NE(take().find("\x1b[8;21H"), std::string::npos);
  EXPECT_TRUE(flag(7, 20));
}

TEST_F(RendererTest, OverAHostProgramATooSmallTerminalCoversEverything) {
  renderer_.resize(20, 60);
  std::vector<uint8_t> mirror(sizeof(screen_.cells));
  std::memcpy(mirror.data(), screen_.cells.data(), mirror.size());
  std::vector<uint8_t> covered(20 * 60, 0);
  screen_.at(0, 0).ch = 'W';
  renderer_.renderOverlay(screen_, mirror, covered, true);
  EXPECT_NE(take().find("needs a terminal"), std::string::npos);
  EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), 20 * 60);
}

TEST_F(RendererTest, CodePageGlyphsAreWrittenAsUtf8) {
  drawInitialFrame();
  screen_.at(0, 0).ch = 0x01;
  screen_.at(0, 1).ch = 0xDB;
  // Each glyph is three bytes of UTF-8 but one column wide, so the cursor ends at column 2 and
  // needs no move.
  screen_.cursor.col = 2;
  renderer_.render(screen_);
  EXPECT_EQ(take(), "\xE2\x98\xBA\xE2\x96\x88");  // the cursor was already at 1;1
}

class MonochromeRendererTest : public RendererTest {
 protected:
  MonochromeRendererTest() : RendererTest(ColorMode::TRUECOLOR) { screen_.monochrome = true; }
};

TEST_F(MonochromeRendererTest, AttributesKeepTheirMonochromeMeaning) {
  struct Case {
    uint8_t attr;
    const char* bytes;
  };
  // Bit 3 is bold, bit 7 blinks, 70h is reverse and a low digit of 1 or 9 underlines: F0h gives
  // 5;7. 00h and 08h are invisible, so a blank is drawn in place of the X.
  const Case cases[] = {
      {0x07, "X"},          {0x0F, "\x1b[1mX"},   {0x70, "\x1b[7mX"}, {0x01, "\x1b[4mX"},
      {0x09, "\x1b[1;4mX"}, {0x00, " "},          {0x87, "\x1b[5mX"}, {0x78, "\x1b[1;7mX"},
      {0x08, " "},          {0xF0, "\x1b[5;7mX"},
  };
  for (const Case& c : cases) {
    TextScreen frame = screen_;
    frame.at(0, 0) = {'X', c.attr};
    // Forces a full frame that starts from a reset pen, so the bytes of the first cell do not
    // depend on the case before.
    renderer_.invalidate();
    renderer_.render(frame);
    std::string bytes = take();
    // Skip the clear and cursor move: the cell is the first thing drawn.
    std::string cell = bytes.substr(std::string("\x1b[0m\x1b[2J\x1b[H").size());
    EXPECT_EQ(cell.substr(0, std::string(c.bytes).size()), c.bytes) << std::hex << int(c.attr);
    EXPECT_EQ(bytes.find("38;"), std::string::npos);
    EXPECT_EQ(bytes.find("48;"), std::string::npos);
  }
}

}  // namespace
}  // namespace console
