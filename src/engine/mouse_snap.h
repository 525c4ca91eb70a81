#pragma once

#include <cstdint>
#include <optional>

#include "engine/keypad_geometry.h"

namespace engine {

// The key under a mouse click at text position (row, col), counted from 1; none for the
// gap columns, the rows between key rows, the two empty cells of row 18 and everything
// off the keypad. A click on any row of the tall equals key gives row 23. While the
// table list is open only the -, + and = keys of column 34 count.
std::optional<KeyPosition> SnapClick(int16_t row, int16_t col, bool tableView);

}  // namespace engine
