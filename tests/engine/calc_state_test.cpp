/*
 * Checks the start state of the calculator and the lookup that turns a screen cell into a key
 * code. InitCalcState fills a fresh CalcState, and KeyAt then answers from that state by row and
 * column, giving 0 where no key lies. Each test builds its own state and has to run InitCalcState
 * before it reads or changes a field, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/calc_state.h"
#include "engine/key_codes.h"

namespace engine {
namespace {

TEST(CalcStateTest, StartsInDegFloatWithBlankDisplay) {
  auto s = std::make_unique<CalcState>();
  InitCalcState(*s);
  EXPECT_TRUE(s->DegMode);
  EXPECT_TRUE(s->DecimalMode);
  EXPECT_EQ(s->FixDigits, -1);
  EXPECT_EQ(s->DisplayField.view(), std::string(25, ' '));
  EXPECT_FALSE(s->MemoryUsed);
  EXPECT_FALSE(s->LeftOperand);
  EXPECT_EQ(s->ErrorWord.view(), " Error");
  // The same 25 characters as the blank display field checked above.
  EXPECT_EQ(s->DosBusyText.size(), 25u);
  EXPECT_EQ(s->DateText.view(), "mm/dd/yyyy");
  EXPECT_EQ(s->TimeText.view(), "hh:mm:ss");
}

TEST(CalcStateTest, ResetModesKeepsFix) {
  auto s = std::make_unique<CalcState>();
  InitCalcState(*s);
  s->FixDigits = 3;
  s->StatEditMode = -1;
  s->HexMode = true;
  ResetModes(*s);
  // InitCalcState had switched DegMode and DecimalMode on, so ResetModes clears the modes and does
  // not bring the start modes back.
  EXPECT_FALSE(s->HexMode || s->DegMode || s->DecimalMode);
  EXPECT_EQ(s->StatEditMode, 0);
  EXPECT_EQ(s->FixDigits, 3);
}

struct KeyCell {
  int row, col, code;
};

// The cells include edges and gaps: ARC_KEY reaches from column 10 to 14 with a gap at 15, the
// equals key also answers on row 22, and rows 6 and 24 and columns 9 and 71 lie just outside the
// keypad.
TEST(KeyMapTest, LayoutCells) {
  auto s = std::make_unique<CalcState>();
  InitCalcState(*s);
  // Each name sits where the keypad has its key.
  const KeyCell cells[] = {{7, 10, ARC_KEY},
                           {7, 14, ARC_KEY},
                           {7, 15, 0},
                           {7, 38, CLEAR_KEY},
                           {9, 34, LEAVE_KEY},
                           {13, 16, HEX_D_KEY},
                           {21, 34, EQUALS_KEY},
                           {22, 34, EQUALS_KEY},
                           {23, 38, EQUALS_KEY},
                           {23, 10, PI_KEY},
                           {23, 28, SIGN_KEY},
                           {22, 10, 0},
                           {12, 42, PASTE_KEY},
                           {12, 70, TABLE_KEY},
                           {18, 42, 0},
                           {18, 46, 0},
                           {18, 48, TO_DEG_KEY},
                           {18, 60, TO_GRAD_KEY},
                           {18, 66, 0},
                           {18, 70, 0},
                           {22, 66, TIME_KEY},
                           {8, 10, 0},
                           {6, 10, 0},
                           {24, 10, 0},
                           {20, 71, 0},
                           {20, 9, 0},
                           {11, 28, CLOSE_PAREN_KEY},
                           {19, 22, DIGIT_5_KEY},
                           {15, 22, HEX_B_KEY},
                           {17, 10, LOG10_KEY},
                           {20, 48, BIN_KEY},
                           {16, 66, GEO_MEAN_KEY},
                           {22, 60, DATE_KEY},
                           {14, 48, SUM_KEY},
                           {23, 16, DIGIT_0_KEY}};
  for (const KeyCell& cell : cells)
    EXPECT_EQ(KeyAt(*s, cell.row, cell.col), cell.code) << cell.row << "," << cell.col;
}

TEST(KeyMapTest, EveryCodeOnceByLeftColumn) {
  auto s = std::make_unique<CalcState>();
  InitCalcState(*s);
  int leftEdges[LAST_KEY + 1] = {};
  for (int row = 7; row <= 23; ++row)
    for (int col = 10; col <= 70; ++col) {
      int code = KeyAt(*s, row, col);
      // A cell counts only when its left neighbour has another code, so a key several columns wide
      // adds one per row. For column 10 this reads column 9, outside the keypad.
      if (code != 0 && KeyAt(*s, row, col - 1) != code) ++leftEdges[code];
    }
  for (int code = ARC_KEY; code <= LAST_KEY; ++code) {
    // The equals key fills rows 21, 22 and 23 and so has three left edges. For the other keys 0
    // would mean a missing code and 2 a code placed twice.
    int expected = code == EQUALS_KEY ? 3 : 1;
    EXPECT_EQ(leftEdges[code], expected) << code;
  }
}

}  // namespace
}  // namespace engine
