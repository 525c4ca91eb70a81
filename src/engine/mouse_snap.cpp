#include "engine/mouse_snap.h"

namespace engine {
namespace {

// The left column of the key whose face covers col, or 0 for a gap or a border.
int16_t SnapColumn(int16_t col) {
  const int16_t first = col < 40 ? 10 : 42;
  const int offset = col - first;
  if (offset < 0 || offset >= 5 * 6 || offset % 6 == KEY_WIDTH) return 0;
  return static_cast<int16_t>(first + offset / 6 * 6);
}

bool TableViewTarget(int16_t row, int16_t col) {
  return col >= 34 && col <= 38 && (row == 17 || row == 19 || (row >= 21 && row <= 23));
}

}  // namespace

std::optional<KeyPosition> SnapClick(int16_t row, int16_t col, bool tableView) {
  if (tableView && !TableViewTarget(row, col)) return std::nullopt;
  const int16_t keyCol = SnapColumn(col);
  if (keyCol == 0) return std::nullopt;
  KeyPosition key{row, keyCol};
  if (!InRightBlock(keyCol)) {
    if (row < 7 || row > 23) return std::nullopt;
    if (keyCol == EQUALS_COL && row >= EQUALS_TOP_ROW)
      return KeyPosition{EQUALS_BOTTOM_ROW, keyCol};
  }
  if (!IsKeyPosition(key)) return std::nullopt;
  return key;
}

}  // namespace engine
