/*
 * Checks how the highlight moves over the keypad, whose left block has its keys on odd rows and
 * whose right block has them on even rows. A move has two parts: StepCount decides from the start
 * key, the scan code and the previous scan code how many steps to take, and StepFrom takes one
 * step at a time. The tests compare chosen moves with a table, then try the moves from all keys,
 * and last check the narrower rule for the table view.
 */
#include <gtest/gtest.h>

#include "engine/cursor_moves.h"
#include "engine/scan_codes.h"

namespace engine {
namespace {

// One key press and its result. A lastScan of 0 stands for no previous key; it matters for Home
// and End, where a repeat goes on into the other block.
struct MoveCase {
  KeyPosition from;
  int16_t scan;
  int16_t lastScan;
  int steps;
  KeyPosition to;
};

KeyPosition Apply(KeyPosition from, int16_t scan, int16_t lastScan) {
  // The count has to be taken once, before from changes. Page Up from (23, 16) needs 8 steps;
  // counted again after four of them, at (15, 16), it would give only the 4 that are left and the
  // loop would stop halfway.
  const int steps = StepCount(from, scan, lastScan);
  // StepFrom gets the Page, Home or End code itself, not an arrow code, so it must know the
  // direction of those keys too.
  for (int i = 0; i < steps; ++i) from = StepFrom(from, scan);
  return from;
}

TEST(CursorMoves, StepsAndWraps) {
  const MoveCase cases[] = {
      // Single steps and the wraps of columns and rows.
      {{23, 10}, SCAN_DOWN, 0, 1, {7, 10}},
      {{12, 54}, SCAN_UP, 0, 1, {22, 54}},
      {{22, 66}, SCAN_RIGHT, 0, 1, {21, 10}},
      {{22, 54}, SCAN_DOWN, 0, 1, {12, 54}},
      {{7, 22}, SCAN_UP, 0, 1, {23, 22}},
      {{20, 42}, SCAN_UP, 0, 1, {16, 42}},
      {{16, 66}, SCAN_DOWN, 0, 1, {20, 66}},
      // The tall equals key: reached from above, from the top wrap and sideways.
      {{19, 34}, SCAN_DOWN, 0, 1, {21, 34}},
      {{21, 34}, SCAN_DOWN, 0, 1, {7, 34}},
      {{7, 34}, SCAN_UP, 0, 1, {23, 34}},
      {{23, 34}, SCAN_UP, 0, 1, {19, 34}},
      {{23, 34}, SCAN_LEFT, 0, 1, {23, 28}},
      {{21, 34}, SCAN_RIGHT, 0, 1, {22, 42}},
      {{21, 28}, SCAN_RIGHT, 0, 1, {21, 34}},
      {{23, 28}, SCAN_RIGHT, 0, 1, {21, 34}},
      {{22, 42}, SCAN_LEFT, 0, 1, {21, 34}},
      // Each left row and the right row below it form one ring.
      {{11, 10}, SCAN_LEFT, 0, 1, {12, 66}},
      {{17, 10}, SCAN_LEFT, 0, 1, {18, 60}},
      {{19, 10}, SCAN_LEFT, 0, 1, {20, 66}},
      {{23, 10}, SCAN_LEFT, 0, 1, {22, 66}},
      {{7, 10}, SCAN_LEFT, 0, 1, {7, 34}},
      {{14, 42}, SCAN_LEFT, 0, 1, {13, 34}},
      {{18, 48}, SCAN_LEFT, 0, 1, {17, 34}},
      {{17, 34}, SCAN_RIGHT, 0, 1, {18, 48}},
      {{19, 34}, SCAN_RIGHT, 0, 1, {20, 42}},
      {{9, 34}, SCAN_RIGHT, 0, 1, {9, 10}},
      {{18, 60}, SCAN_RIGHT, 0, 1, {17, 10}},
      {{12, 66}, SCAN_RIGHT, 0, 1, {11, 10}},
      // Page and line ends.
      {{23, 16}, SCAN_PGUP, 0, 8, {7, 16}},
      {{21, 34}, SCAN_PGUP, 0, 7, {7, 34}},
      {{22, 42}, SCAN_PGUP, 0, 4, {12, 42}},
      {{16, 66}, SCAN_PGUP, 0, 2, {12, 66}},
      {{22, 54}, SCAN_PGUP, 0, 5, {12, 54}},
      {{12, 48}, SCAN_PGUP, 0, 0, {12, 48}},
      {{7, 34}, SCAN_PGDN, 0, 7, {21, 34}},
      {{7, 10}, SCAN_PGDN, 0, 8, {23, 10}},
      {{23, 34}, SCAN_PGDN, 0, 0, {23, 34}},
      {{12, 42}, SCAN_PGDN, 0, 4, {22, 42}},
      {{12, 60}, SCAN_PGDN, 0, 5, {22, 60}},
      {{12, 42}, SCAN_END, 0, 4, {12, 66}},
      {{9, 10}, SCAN_END, 0, 4, {9, 34}},
      {{18, 48}, SCAN_END, 0, 2, {18, 60}},
      {{12, 66}, SCAN_HOME, 0, 4, {12, 42}},
      {{18, 60}, SCAN_HOME, 0, 2, {18, 48}},
      {{23, 34}, SCAN_HOME, 0, 4, {23, 10}},
      // A second Home or End goes on into the other block.
      {{12, 42}, SCAN_HOME, SCAN_HOME, 1, {11, 34}},
      {{18, 48}, SCAN_HOME, SCAN_HOME, 1, {17, 34}},
      {{12, 42}, SCAN_HOME, SCAN_END, 0, {12, 42}},
      {{7, 34}, SCAN_END, SCAN_END, 1, {7, 10}},
      {{13, 34}, SCAN_END, SCAN_END, 1, {14, 42}},
      {{21, 34}, SCAN_END, SCAN_END, 1, {22, 42}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "from (" << c.from.row << ", " << c.from.col << ") scan "
                                    << c.scan << " after " << c.lastScan);
    // The count is checked apart from the target because rows and columns wrap: a wrong count
    // could go round the ring and still end on the right key.
    EXPECT_EQ(StepCount(c.from, c.scan, c.lastScan), c.steps);
    const KeyPosition to = Apply(c.from, c.scan, c.lastScan);
    EXPECT_TRUE(SameKey(to, c.to)) << "to (" << to.row << ", " << to.col << ")";
  }
}

// No move from any key, after any previous key, ever leaves the 72 keys.
TEST(CursorMoves, EveryStepLandsOnAKey) {
  const int16_t moves[] = {SCAN_UP,   SCAN_DOWN, SCAN_LEFT, SCAN_RIGHT,
                           SCAN_PGUP, SCAN_PGDN, SCAN_HOME, SCAN_END};
  int keys = 0;
  for (int16_t row = 1; row <= 25; ++row) {
    for (int16_t col = 1; col <= 80; ++col) {
      const KeyPosition from{row, col};
      // The tall key is recorded as row 21 or 23, never 22.
      if (!IsKeyPosition(from) || (IsEqualsKey(from) && row == 22)) continue;
      // The tall key passes the filter on rows 21 and 23 but is counted on row 21 only. The left
      // block has 5 columns of 9 rows less one for the tall key, 44, and the right block 5 columns
      // of 6 rows less the two gaps on row 18, 28, which makes 72.
      if (!IsEqualsKey(from) || row == 21) ++keys;
      for (int16_t scan : moves) {
        // The repeated code is needed to reach the extra step: Home at (12, 42) takes none after
        // End but one after Home.
        for (int16_t last : {int16_t{0}, scan}) {
          KeyPosition at = from;
          const int steps = StepCount(from, scan, last);
          for (int i = 0; i < steps; ++i) {
            at = StepFrom(at, scan);
            // Each step in between is checked, since the next one starts from it. ASSERT ends the
            // test at the first bad position, so StepFrom is not called with a place that is no
            // key.
            ASSERT_TRUE(IsKeyPosition(at))
                << "from (" << row << ", " << col << ") scan " << scan << " step " << i + 1;
          }
        }
      }
    }
  }
  EXPECT_EQ(keys, 72);
}

// Left and Right undo each other; entering the tall key from row 23 records it as row
// 21, so Left then leads to row 21.
TEST(CursorMoves, LeftUndoesRight) {
  for (int16_t row = 7; row <= 23; ++row) {
    for (int16_t col = 10; col <= 66; ++col) {
      const KeyPosition from{row, col};
      if (!IsKeyPosition(from)) continue;
      // From (23, 28) Right gives (21, 34) and Left then gives (21, 28). Only Right before Left is
      // tried: Left from (23, 10) gives (22, 66), whose Right gives (21, 10).
      const KeyPosition back = row == 23 && col == 28 ? KeyPosition{21, 28} : from;
      EXPECT_TRUE(SameKey(StepFrom(StepFrom(from, SCAN_RIGHT), SCAN_LEFT), back))
          << "(" << row << ", " << col << ")";
    }
  }
}

// Up and Down may move the highlight only among rows 17, 19 and 21. The other keys are refused
// whatever their target: Page Down from row 17 is not allowed although row 21 is where Page Down
// ends in this column.
TEST(CursorMoves, TableViewKeepsTheHighlightOnColumn34) {
  struct Case {
    KeyPosition from;
    int16_t scan;
    bool allowed;
  } cases[] = {
      {{19, 34}, SCAN_UP, true},    {{17, 34}, SCAN_UP, false},   {{19, 34}, SCAN_DOWN, true},
      {{21, 34}, SCAN_DOWN, false}, {{23, 34}, SCAN_DOWN, false}, {{19, 34}, SCAN_PGUP, false},
      {{17, 34}, SCAN_PGDN, false}, {{19, 34}, SCAN_LEFT, false}, {{19, 34}, SCAN_RIGHT, false},
      {{19, 34}, SCAN_HOME, false}, {{19, 34}, SCAN_END, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveAllowedInTableView(c.from, c.scan), c.allowed)
        << "(" << c.from.row << ", " << c.from.col << ") scan " << c.scan;
  }
}

}  // namespace
}  // namespace engine
