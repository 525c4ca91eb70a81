#include <gtest/gtest.h>

#include <string>

#include "engine/calc_state.h"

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
  EXPECT_FALSE(s->HexMode || s->DegMode || s->DecimalMode);
  EXPECT_EQ(s->StatEditMode, 0);
  EXPECT_EQ(s->FixDigits, 3);
}

struct KeyCell {
  int row, col, code;
};

TEST(KeyMapTest, LayoutCells) {
  auto s = std::make_unique<CalcState>();
  InitCalcState(*s);
  const KeyCell cells[] = {{7, 10, 1},   {7, 14, 1},   {7, 15, 0},   {7, 38, 5},   {9, 34, 10},
                           {13, 16, 17}, {21, 34, 40}, {22, 34, 40}, {23, 38, 40}, {23, 10, 41},
                           {23, 28, 44}, {22, 10, 0},  {12, 42, 45}, {12, 70, 49}, {18, 42, 0},
                           {18, 46, 0},  {18, 48, 60}, {18, 60, 62}, {18, 66, 0},  {18, 70, 0},
                           {22, 66, 72}, {8, 10, 0},   {6, 10, 0},   {24, 10, 0},  {20, 71, 0},
                           {20, 9, 0}};
  for (const KeyCell& cell : cells)
    EXPECT_EQ(KeyAt(*s, cell.row, cell.col), cell.code) << cell.row << "," << cell.col;
}

TEST(KeyMapTest, EveryCodeOnceByLeftColumn) {
  auto s = std::make_unique<CalcState>();
  InitCalcState(*s);
  int leftEdges[73] = {};
  for (int row = 7; row <= 23; ++row)
    for (int col = 10; col <= 70; ++col) {
      int code = KeyAt(*s, row, col);
      if (code != 0 && KeyAt(*s, row, col - 1) != code) ++leftEdges[code];
    }
  for (int code = 1; code <= 72; ++code) {
    int expected = code == 40 ? 3 : 1;
    EXPECT_EQ(leftEdges[code], expected) << code;
  }
}

}  // namespace
}  // namespace engine
