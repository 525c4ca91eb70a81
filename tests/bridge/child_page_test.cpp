// A host command's screen shown in the machine's active text page: the copy lands
// in the active page only, the BIOS cursor follows the command's (also when the
// BIOS data area claims a text size wider than a byte can place), and a change of
// the text size reaches the screen and the pty.
#include "bridge/child_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bridge/child_screen.h"
#include "support/test_pc.h"

namespace bridge {
namespace {

struct Page {
  Page() {
    SetPage(1);
    std::vector<uint8_t> fill(0x8000, 0xA5);
    pc.memory().writeBlock(0xB8000, fill);
  }
  void SetPage(uint8_t page) {
    pc::Regs r;
    r.ax = uint16_t(0x0500 | page);
    pc.m.int86(0x10, r);
  }
  support::TestPc pc;
  ChildScreen screen{ChildPage::TextSize(pc.memory()), nullptr};
  std::vector<PtySize> resized;
  ChildPage page{pc.m, screen, [this](PtySize size) { resized.push_back(size); }};
};

TEST(ChildPage, CopiesIntoTheActivePageOnlyAndPlacesTheCursor) {
  Page p;
  p.screen.feed("ab\r\ncd");
  p.page.show(true);
  EXPECT_EQ(p.pc.text(1, 1, 3), "ab ");
  EXPECT_EQ(p.pc.cell(2, 2), (support::Cell{'d', 0x07}));
  EXPECT_EQ(p.pc.cursor(), std::make_pair(2, 3));
  // Page 0 and the pages after the 4000 bytes of page 1 are as they were.
  EXPECT_EQ(p.pc.memory().read8(0xB8000), 0xA5);
  EXPECT_EQ(p.pc.memory().read8(0xB8000 + 4096 + 4000), 0xA5);
  EXPECT_TRUE(p.resized.empty());
}

TEST(ChildPage, KeepsTheCursorOnItsRowWhenTheColumnsClaimedExceedAByte) {
  Page p;
  p.pc.bda().setWord(pc::bda::VIDEO_COLUMNS, 300);
  p.screen.feed("\033[3;299Hx");
  p.page.show(true);
  ASSERT_EQ(p.resized.size(), 1u);
  EXPECT_EQ(p.resized[0], (PtySize{25, 300}));
  EXPECT_EQ(p.pc.cursor().first, 3);  // the column is as far as the BIOS lets it go
}

TEST(ChildPage, FollowsTheTextSizeAndShowsEverythingAgain) {
  Page p;
  p.screen.feed("abc");
  p.page.show(true);
  p.pc.bda().setByte(pc::bda::VIDEO_ROWS_MINUS_1, 42);
  p.pc.memory().write8(0xB8000 + 4096, 'Z');  // drawn over by someone else
  p.page.show(false);
  ASSERT_EQ(p.resized.size(), 1u);
  EXPECT_EQ(p.resized[0], (PtySize{43, 80}));
  EXPECT_EQ(p.screen.size(), (PtySize{43, 80}));
  EXPECT_EQ(p.pc.text(1, 1, 3), "abc");
}

TEST(ChildPage, MirrorsTheCentreOfTheHostTerminalsSize) {
  Page p;
  p.page.setHostSize({40, 120});
  ASSERT_EQ(p.resized, (std::vector<PtySize>{{40, 120}}));
  EXPECT_EQ(p.screen.size(), (PtySize{40, 120}));
  // The page's top-left cell is the screen's row 8, column 21 (1-based): the
  // centre of 120 x 40, where the machine's screen is drawn in that terminal.
  p.screen.feed("\033[1;1Htop\033[8;20H<XY\033[32;100H>end\033[8;23H");
  p.page.show(true);
  EXPECT_EQ(p.pc.text(1, 1, 3), "XY ");
  EXPECT_EQ(p.pc.text(25, 78, 3), "  >");
  EXPECT_EQ(p.pc.rowText(1).find("top"), std::string::npos);
  EXPECT_EQ(p.pc.cursor(), std::make_pair(1, 3));
  EXPECT_EQ(p.pc.bda().byte(pc::bda::CURSOR_START) & 0x20, 0);
  // A cursor outside the mirrored region is hidden in the page.
  p.screen.feed("\033[1;1H");
  p.page.show(false);
  EXPECT_NE(p.pc.bda().byte(pc::bda::CURSOR_START) & 0x20, 0);
  // A change of the text size no longer resizes the host program's terminal.
  p.pc.bda().setByte(pc::bda::VIDEO_ROWS_MINUS_1, 42);
  p.page.show(false);
  EXPECT_EQ(p.resized.size(), 1u);
  EXPECT_EQ(p.screen.size(), (PtySize{40, 120}));
}

TEST(ChildPage, AScreenSmallerThanThePageLeavesTheRestBlank) {
  Page p;
  p.page.setHostSize({10, 30});
  p.screen.feed("\033[10;30Hz");
  p.page.show(true);
  EXPECT_EQ(p.pc.cell(10, 30), (support::Cell{'z', 0x07}));
  EXPECT_EQ(p.pc.cell(11, 1), (support::Cell{' ', 0x07}));
  EXPECT_EQ(p.pc.cell(1, 31), (support::Cell{' ', 0x07}));
}

}  // namespace
}  // namespace bridge
