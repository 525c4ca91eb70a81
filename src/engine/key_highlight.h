#pragma once

#include <cstdint>

#include "engine/keypad_geometry.h"
#include "engine/keypad_io.h"

namespace engine {

// The attribute of a highlighted (or, applied again, plain) cell: foreground and
// background exchanged, with the intensity bit kept in the foreground so that no colour
// starts to blink. On a monochrome display 78h becomes 09h and 09h becomes 0Fh, so that
// bright keys light up underlined and go back to bright.
uint8_t ToggledAttribute(uint8_t attr, bool monochrome);

// Swaps the highlight state of the 5 cells of one key row.
void ToggleKeyHighlight(KeypadIo& io, int16_t row, int16_t col, uint16_t videoSegment);

// The tall equals key: column 34 of rows 21, 22 and 23; CursorRow is left at 21.
void ToggleTallKey(KeypadIo& io, uint16_t videoSegment, int16_t& CursorRow);

// Toggles whichever key sits at p, the tall key on all three of its rows.
void ToggleKey(KeypadIo& io, KeyPosition p, uint16_t videoSegment);

}  // namespace engine
