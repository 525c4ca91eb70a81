#pragma once

#include <cstdint>

namespace engine {

// Row and left column of one keypad key, as CursorRow and CursorCol hold it.
struct KeyPosition {
  int16_t row = 0;
  int16_t col = 0;

  friend bool operator==(const KeyPosition&, const KeyPosition&) = default;
};

inline constexpr int16_t KEY_WIDTH = 5;
inline constexpr int16_t EQUALS_COL = 34;
inline constexpr int16_t EQUALS_TOP_ROW = 21;
inline constexpr int16_t EQUALS_BOTTOM_ROW = 23;
inline constexpr KeyPosition EQUALS_KEY_CELL{EQUALS_TOP_ROW, EQUALS_COL};
inline constexpr KeyPosition HISTORY_KEY_CELL{12, 48};

// The left block: odd rows 7-23, left columns 10-34; the right block: even rows 12-22,
// left columns 42-66. The right block starts at column 42; everything left of it is the
// left block.
inline constexpr int16_t RIGHT_BLOCK_COL = 42;

constexpr bool InRightBlock(int16_t col) {
  return col >= RIGHT_BLOCK_COL;
}

// The tall equals key covers column 34 of rows 21, 22 and 23.
constexpr bool IsEqualsKey(KeyPosition p) {
  return p.col == EQUALS_COL && p.row >= EQUALS_TOP_ROW && p.row <= EQUALS_BOTTOM_ROW;
}

// Both recorded rows of the tall key name the same key.
constexpr bool SameKey(KeyPosition a, KeyPosition b) {
  return a == b || (IsEqualsKey(a) && IsEqualsKey(b));
}

// Whether a position is the left column of one of the 72 keys.
constexpr bool IsKeyPosition(KeyPosition p) {
  if (IsEqualsKey(p)) return true;
  if (!InRightBlock(p.col)) {
    return p.row >= 7 && p.row <= 23 && p.row % 2 == 1 && p.col >= 10 && p.col <= 34 &&
           (p.col - 10) % 6 == 0;
  }
  if (p.row == 18 && (p.col == 42 || p.col == 66)) return false;
  return p.row >= 12 && p.row <= 22 && p.row % 2 == 0 && p.col <= 66 && (p.col - 42) % 6 == 0;
}

}  // namespace engine
