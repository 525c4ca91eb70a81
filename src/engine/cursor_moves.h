#pragma once

#include <cstdint>

#include "engine/keypad_geometry.h"

namespace engine {

// Whether a translated scan code is one of the eight highlight moves.
bool IsCursorMove(int16_t scan);

// One step of the highlight in the direction of Up, Down, Left or Right (the scan code
// of the key); PgUp, PgDn, Home and End step like Up, Down, Left and Right. The rows of
// the right block sit between the rows of the left block, so each left row and the right
// row below it form one ring for Left and Right.
KeyPosition StepFrom(KeyPosition from, int16_t scan);

// How many single steps a move takes: 1 for Up, Down, Left and Right; for PgUp, PgDn,
// Home and End as many as lead to the end of the block's column or row. lastScan is the
// previous accepted key (a second Home or End goes one key further, into the other
// block).
int StepCount(KeyPosition from, int16_t scan, int16_t lastScan);

// While the table list is open the highlight stays on the -, + and = keys of column 34.
bool MoveAllowedInTableView(KeyPosition from, int16_t scan);

}  // namespace engine
