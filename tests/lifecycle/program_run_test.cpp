// TALLYPOP started without a parking option: it opens at once over the
// interrupted screen with its animation, works from the keyboard and the
// mouse, and gives the screen, the cursor and the keyboard back when it is
// left.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/calc_state.h"
#include "lifecycle/program_fixture.h"
#include "pc/mouse.h"

namespace lifecycle_test {
namespace {

using support::Cell;
namespace scan = support::scan;

constexpr uint8_t SCAN_1 = 0x02, SCAN_2 = 0x03, SCAN_3 = 0x04, SCAN_PAD_PLUS = 0x4E;
constexpr uint8_t SCAN_SLASH = 0x35;
constexpr int OPENING_TICKS = 62;
constexpr int CLOSING_TICKS = 39;
constexpr uint8_t CURSOR_START = 0x06, CURSOR_END = 0x07;

class ProgramRun : public ::testing::Test {
 protected:
  // The interrupted program's screen and cursor, then TALLYPOP started.
  void Start() {
    p.FillScreen(HostCell);
    pc::Regs shape;
    shape.ax = 0x0100;
    shape.cx = uint16_t(CURSOR_START << 8 | CURSOR_END);
    p.pc.callInTask(0x10, shape);
    pc::Regs place;
    place.ax = 0x0200;
    place.dx = 0x0C05;  // row 13, column 6
    p.pc.callInTask(0x10, place);
    p.Boot();
  }
  // One key, and a tick for the program to act on it.
  void Key(uint8_t code) {
    p.pc.tap(code);
    p.pc.runTicks(2);
  }
  std::string Display() { return p.pc.text(3, 12, 25); }
  uint8_t Attr(int row, int col) { return p.pc.cell(row, col, 0).attr; }
  // Clicks the paste key and runs until the program has ended.
  pc::RunResult Paste() {
    auto fresh = std::make_unique<engine::CalcState>();
    engine::InitCalcState(*fresh);
    int pasteRow = 0, pasteCol = 0;
    for (int row = engine::KEYMAP_FIRST_ROW; row <= engine::KEYMAP_LAST_ROW; ++row)
      for (int col = engine::KEYMAP_FIRST_COL; col <= engine::KEYMAP_LAST_COL; ++col)
        if (fresh->KeyMap[row][col] == 45 && pasteRow == 0) {
          pasteRow = row;
          pasteCol = col;
        }
    EXPECT_NE(pasteRow, 0);
    // Counted from 0: the second cell of the key.
    p.pc.m.mouse().hostEvent(uint16_t(pasteCol), uint16_t(pasteRow - 1), pc::MOUSE_LEFT);
    p.pc.m.mouse().hostEvent(uint16_t(pasteCol), uint16_t(pasteRow - 1), 0);
    p.pc.runTicks(2);
    return p.pc.runUntilIdle();
  }
  std::string Typed() {
    std::string typed;
    for (uint16_t word : p.pc.bufferedKeys()) typed += char(word & 0xFF);
    return typed;
  }

  ProgramPc p;
};

TEST_F(ProgramRun, OpensOnlyAfterTheWholeAnimationAndShowsTheFreshState) {
  Start();
  p.pc.runTicks(30);  // window 1 only
  EXPECT_EQ(p.pc.cell(10, 50, 0), HostCell(10, 50)) << "window 4 drawn too early";
  EXPECT_NE(p.pc.cell(10, 20, 0), HostCell(10, 20)) << "window 1 missing";
  p.pc.runTicks(22);  // window 4 is there (tick 51), window 5 is not (tick 54)
  EXPECT_NE(p.pc.cell(10, 50, 0), HostCell(10, 50));
  EXPECT_EQ(p.pc.cell(10, 65, 0), HostCell(10, 65));
  p.pc.runTicks(OPENING_TICKS - 52 - 2);
  const uint8_t beforeHighlight = Attr(22, 34);
  EXPECT_NE(p.pc.cell(10, 65, 0), HostCell(10, 65));
  p.pc.runTicks(2);
  EXPECT_EQ(p.pc.runUntilIdle().stop, pc::RunStop::IDLE);
  EXPECT_EQ(p.pc.m.ticks(), uint64_t(OPENING_TICKS));

  EXPECT_EQ(p.pc.text(4, 42, 3), "Deg");
  EXPECT_NE(p.pc.text(4, 42, 29).find("Float"), std::string::npos);
  for (int row = 21; row <= 23; ++row) EXPECT_NE(Attr(row, 34), beforeHighlight) << row;
  EXPECT_EQ(Attr(22, 34), Attr(21, 34));
  // The host's cursor shape gives way while the window is open.
  EXPECT_NE(p.pc.bda().byte(pc::bda::CURSOR_START), CURSOR_START);
  ASSERT_NE(p.app, nullptr);
  EXPECT_EQ(p.app->calc().CursorRow, 23);
  EXPECT_EQ(p.app->calc().CursorCol, 34);
}

TEST_F(ProgramRun, KeysWorkAndEscRestoresTheScreenAndCursorAndEndsWithZero) {
  Start();
  p.pc.runUntilIdle();
  for (uint8_t code : {SCAN_2, SCAN_PAD_PLUS, SCAN_3, scan::ENTER}) Key(code);
  EXPECT_EQ(Display(), std::string(24, ' ') + "5");

  p.pc.tap(scan::ESC);
  const uint64_t leftAt = p.pc.m.ticks();
  EXPECT_EQ(p.pc.runTicks(CLOSING_TICKS - 3).stop, pc::RunStop::TICKS);
  EXPECT_NE(p.pc.cell(10, 20, 0), HostCell(10, 20)) << "window 1 gone before its pause";
  const pc::RunResult end = p.pc.runUntilIdle();
  ASSERT_EQ(end.stop, pc::RunStop::EXITED);
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_GE(p.pc.m.ticks() - leftAt, uint64_t(CLOSING_TICKS));
  EXPECT_TRUE(p.ScreenIs(HostCell));
  EXPECT_EQ(p.pc.bda().byte(pc::bda::CURSOR_START), CURSOR_START);
  EXPECT_EQ(p.pc.bda().byte(pc::bda::CURSOR_END), CURSOR_END);
  EXPECT_EQ(p.pc.cursor(0), std::make_pair(13, 6));
  EXPECT_TRUE(p.pc.bufferedKeys().empty());
}

TEST_F(ProgramRun, TheShadowDarkensEveryShadowCellOnce) {
  Start();
  p.pc.runUntilIdle();
  // Known attributes and their shade: bright colours lose their intensity,
  // everything else (and every background) becomes dark grey on black.
  const std::pair<uint8_t, uint8_t> SHADES[] = {{0x0F, 0x07}, {0x09, 0x01}, {0x07, 0x08},
                                                {0x08, 0x08}, {0x1E, 0x06}, {0x70, 0x08},
                                                {0x4C, 0x04}};
  auto shadeOf = [&](uint8_t attr) {
    for (auto [from, to] : SHADES)
      if (from == attr) return to;
    ADD_FAILURE() << "no shade for " << int(attr);
    return uint8_t(0);
  };
  for (int row = 2; row <= 24; ++row)
    for (int col : {73, 74}) {
      EXPECT_EQ(p.pc.cell(row, col, 0).ch, HostCell(row, col).ch);
      EXPECT_EQ(Attr(row, col), shadeOf(HostCell(row, col).attr)) << row << "," << col;
    }
  for (int col = 10; col <= 74; ++col)
    EXPECT_EQ(Attr(25, col), shadeOf(HostCell(25, col).attr)) << "row 25, column " << col;
  // Outside the shadow the host screen is untouched.
  for (int col : {1, 9, 75, 80}) EXPECT_EQ(p.pc.cell(25, col, 0), HostCell(25, col));
  EXPECT_EQ(p.pc.cell(1, 73, 0), HostCell(1, 73));
  EXPECT_EQ(p.pc.cell(10, 75, 0), HostCell(10, 75));
}

TEST_F(ProgramRun, ThePasteKeyTypesTheValueAndEndsTheProgram) {
  Start();
  p.pc.runUntilIdle();
  for (uint8_t code : {SCAN_2, SCAN_PAD_PLUS, SCAN_3, scan::ENTER}) Key(code);
  const pc::RunResult end = Paste();
  ASSERT_EQ(end.stop, pc::RunStop::EXITED);
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(Typed(), "5");
  EXPECT_TRUE(p.pc.m.pastes().take(pc::HOST_PSP).empty());
  EXPECT_TRUE(p.ScreenIs(HostCell));
}

// A click that comes while the key typed just before it is handled: its press is
// down when that key's turn ends, and it is a click of its own, not the tail of
// the key (the key loop waits for the buttons to come up only after a click).
TEST_F(ProgramRun, APasteClickRightBehindAKeyPastes) {
  Start();
  p.pc.runUntilIdle();
  p.pc.tap(SCAN_3);
  p.pc.m.mouse().hostEvent(41, 11, pc::MOUSE_LEFT);  // Paste, at row 12, column 42
  p.pc.m.mouse().hostEvent(41, 11, 0);
  p.pc.runTicks(2);
  const pc::RunResult end = p.pc.runUntilIdle();
  ASSERT_EQ(end.stop, pc::RunStop::EXITED) << "the click was taken for the key's";
  std::string typed;
  for (uint16_t word : p.pc.bufferedKeys()) typed += char(word & 0xFF);
  EXPECT_EQ(typed, "3");
}

// Its DOS parent gets the fifteen keys of the keyboard buffer; a host that
// takes pastes whole (standard output, run once) gets the whole value instead.
TEST_F(ProgramRun, TheParentGetsTheFifteenKeysOfTheBuffer) {
  Start();
  p.pc.runUntilIdle();
  for (uint8_t code : {SCAN_1, SCAN_SLASH, SCAN_3, scan::ENTER}) Key(code);
  EXPECT_EQ(Display(), "         .333333333333333");
  ASSERT_EQ(Paste().stop, pc::RunStop::EXITED);
  EXPECT_EQ(Typed(), ".33333333333333");
}

TEST_F(ProgramRun, AHostThatTakesPastesWholeGetsTheWholeValue) {
  p.pc.m.pastes().accept(pc::HOST_PSP);
  Start();
  p.pc.runUntilIdle();
  for (uint8_t code : {SCAN_1, SCAN_SLASH, SCAN_3, scan::ENTER}) Key(code);
  ASSERT_EQ(Paste().stop, pc::RunStop::EXITED);
  EXPECT_EQ(p.pc.m.pastes().take(pc::HOST_PSP), std::vector<pc::HostText>{{".333333333333333"}});
  EXPECT_EQ(Typed(), "");
}

// The PC's pointer over a key while the keyboard moves the highlight off it: the
// key keeps its own colours, with no trace of the pointer.
TEST_F(ProgramRun, KeysTypedUnderThePointerLeaveNoPointerColours) {
  Start();
  p.pc.runUntilIdle();
  std::vector<uint8_t> face;  // key 5 (row 19, columns 22-26), not highlighted
  for (int col = 22; col <= 26; ++col) face.push_back(Attr(19, col));
  // Click the 5 at (19, 24) (counted from 0 by the host), then type 3 and move away.
  p.pc.m.mouse().hostEvent(23, 18, pc::MOUSE_LEFT);
  p.pc.m.mouse().hostEvent(23, 18, 0);
  p.pc.runTicks(2);
  Key(SCAN_3);
  p.pc.m.mouse().hostEvent(1, 24, 0);
  p.pc.runTicks(2);
  EXPECT_EQ(Display(), std::string(23, ' ') + "53");
  for (int col = 22; col <= 26; ++col) EXPECT_EQ(Attr(19, col), face[size_t(col - 22)]) << col;
}

}  // namespace
}  // namespace lifecycle_test
