/*
 * Works out where a cursor key leads on the keypad, whose two blocks have different rows: odd 7 to
 * 23 on the left, even 12 to 22 on the right. StepFrom gives the neighbouring key for one step,
 * and StepCount tells how many such steps a paging, Home or End key stands for. The counts depend
 * on the step rules, including the gaps at (18, 42) and (18, 66) and the tall equals key, so a
 * change to one must be matched in the other. No state is kept; the caller passes in the position
 * and the last scan code.
 */
#include <algorithm>

#include "engine/cursor_moves.h"
#include "engine/scan_codes.h"

namespace engine {
namespace {

constexpr bool IsOuterRightColumn(int16_t col) {
  return col == 42 || col == 66;
}

KeyPosition StepUp(KeyPosition p) {
  if (IsEqualsKey(p)) return {19, EQUALS_COL};
  // Wrapping from the top of column 34 lands on the tall key's bottom row.
  if (p.row == 7 && p.col == EQUALS_COL) return {EQUALS_BOTTOM_ROW, EQUALS_COL};
  if (p.row == 7) return {23, p.col};
  if (p.row == 12 && InRightBlock(p.col)) return {22, p.col};
  if (p.row == 20 && IsOuterRightColumn(p.col)) return {16, p.col};
  return {static_cast<int16_t>(p.row - 2), p.col};
}

KeyPosition StepDown(KeyPosition p) {
  if (p == KeyPosition{19, EQUALS_COL}) return EQUALS_KEY_CELL;
  // Must precede the row tests: the equals key also covers row 22, which would otherwise count as
  // the bottom of the right block and lead to row 12.
  if (IsEqualsKey(p)) return {7, EQUALS_COL};
  if (p.row == 16 && IsOuterRightColumn(p.col)) return {20, p.col};
  if (p.row == 23) return {7, p.col};
  if (p.row == 22) return {12, p.col};
  return {static_cast<int16_t>(p.row + 2), p.col};
}

KeyPosition StepLeft(KeyPosition p) {
  if (p.col == 10) {
    if (p.row >= 11 && p.row <= 21) {
      // (18, 66) holds no key.
      return {static_cast<int16_t>(p.row + 1), static_cast<int16_t>(p.row == 17 ? 60 : 66)};
    }
    if (p.row == 23) return {22, 66};
    return {p.row, EQUALS_COL};
  }
  if (p.col == 42) {
    if (p.row == 22) return EQUALS_KEY_CELL;
    return {static_cast<int16_t>(p.row - 1), EQUALS_COL};
  }
  if (p == KeyPosition{18, 48}) return {17, EQUALS_COL};
  if (IsEqualsKey(p)) return {p.row, 28};
  // Columns are 6 apart within a block but 8 apart between 34 and 42, which is why block crossings
  // are handled above.
  return {p.row, static_cast<int16_t>(p.col - 6)};
}

KeyPosition StepRight(KeyPosition p) {
  // Right-block rows lie one below their left-block partners, so (12, 66) leads to (11, 10).
  if (p.col == 66) return {static_cast<int16_t>(p.row - 1), 10};
  if (IsEqualsKey(p)) return {22, 42};
  if (p.col == EQUALS_COL) {
    if (p.row >= 11 && p.row <= 19) {
      // (18, 42) holds no key.
      return {static_cast<int16_t>(p.row + 1), static_cast<int16_t>(p.row == 17 ? 48 : 42)};
    }
    return {p.row, 10};
  }
  if (p.col == 28 && (p.row == 21 || p.row == 23)) return EQUALS_KEY_CELL;
  if (p == KeyPosition{18, 60}) return {17, 10};
  return {p.row, static_cast<int16_t>(p.col + 6)};
}

// Counts the steps to the top key of the column. From (22, 42) the division gives 7 - 1 = 6, less
// 2 is 4: rows 20, 16, 14 and 12.
int PgUpSteps(KeyPosition p) {
  if (IsEqualsKey(p)) return 7;
  if (!InRightBlock(p.col)) return (p.row - 4) / 2 - 1;
  int steps = (p.row - 7) / 2 - 1;
  if (IsOuterRightColumn(p.col)) {
    steps -= (p.row >= 20 && p.row <= 22) ? 2 : 1;
  } else {
    steps -= 1;
  }
  return steps;
}

int PgDnSteps(KeyPosition p) {
  // In the equals column the tall key replaces the last stops: from row 7, 8 - 1 = 7 steps. On the
  // key's bottom row this gives -1, which StepCount raises to 0.
  if (!InRightBlock(p.col)) return (23 - p.row) / 2 - (p.col == EQUALS_COL ? 1 : 0);
  int steps = (22 - p.row) / 2;
  if (IsOuterRightColumn(p.col) && p.row >= 12 && p.row <= 18) steps -= 1;
  return steps;
}

int HomeSteps(KeyPosition p, bool again) {
  // Dividing by 5 still counts columns spaced 6 apart, since the offsets 6, 12, 18 and 24 give 1,
  // 2, 3 and 4.
  if (!InRightBlock(p.col)) return (p.col - 10) / 5;
  int steps = (p.col - 42) / 5 - (p.row == 18 ? 1 : 0);
  // A repeated Home at the block's first key adds one step, which crosses into the left block.
  if (again && (p.col == 42 || (p.row == 18 && p.col == 48))) steps += 1;
  return steps;
}

int EndSteps(KeyPosition p, bool again) {
  // A repeated End in column 34 steps on to the right block from rows 11 to 19, but wraps to
  // column 10 from rows 7 and 9.
  if (!InRightBlock(p.col)) return (34 - p.col) / 5 + (again && p.col == EQUALS_COL ? 1 : 0);
  return (66 - p.col) / 5 - (p.row == 18 ? 1 : 0);
}

}  // namespace

bool IsCursorMove(int16_t scan) {
  switch (scan) {
    case SCAN_UP:
    case SCAN_PGUP:
    case SCAN_DOWN:
    case SCAN_PGDN:
    case SCAN_LEFT:
    case SCAN_HOME:
    case SCAN_RIGHT:
    case SCAN_END:
      return true;
    default:
      return false;
  }
}

KeyPosition StepFrom(KeyPosition from, int16_t scan) {
  switch (scan) {
    case SCAN_UP:
    case SCAN_PGUP:
      return StepUp(from);
    case SCAN_DOWN:
    case SCAN_PGDN:
      return StepDown(from);
    case SCAN_LEFT:
    case SCAN_HOME:
      return StepLeft(from);
    case SCAN_RIGHT:
    case SCAN_END:
      return StepRight(from);
    default:
      return from;
  }
}

int StepCount(KeyPosition from, int16_t scan, int16_t lastScan) {
  int steps = 1;
  switch (scan) {
    case SCAN_PGUP:
      steps = std::min(PgUpSteps(from), 8);
      break;
    case SCAN_PGDN:
      steps = PgDnSteps(from);
      break;
    case SCAN_HOME:
      steps = HomeSteps(from, lastScan == SCAN_HOME);
      break;
    case SCAN_END:
      steps = EndSteps(from, lastScan == SCAN_END);
      break;
    default:
      break;
  }
  return std::max(steps, 0);
}

// Only single up and down steps are accepted here; sideways, paging, Home and End keys are
// refused.
bool MoveAllowedInTableView(KeyPosition from, int16_t scan) {
  if (scan == SCAN_UP) return from.row != 17;
  if (scan == SCAN_DOWN) return from.row < EQUALS_TOP_ROW;
  return false;
}

}  // namespace engine
