#pragma once

#include <cstdint>

#include "engine/calc_state.h"
#include "engine/keypad_io.h"
#include "engine/keypad_state.h"

namespace engine {

// One key from the keyboard if one waits; all three 0 when none does. shift is
// SHIFT_LEFT, SHIFT_RIGHT or SHIFT_NONE.
struct PolledKey {
  int16_t scan = 0;
  int16_t ch = 0;
  int16_t shift = 0;
};
PolledKey PollKey(KeypadIo& io);

// Waits for the next keyboard key, highlight move or mouse click and returns with
// CursorRow/CursorCol on the chosen key, or KeyCode 100 (Backspace), or SleepRequest set
// (Esc), or as soon as SleepRequest or RemoveRequest is found set. Exactly one key stays
// highlighted. Reads TableView and HistoryView; videoSegment is B000h for a monochrome
// display.
void KeypadInput(KeypadIo& io, KeypadState& state, CalcState& s, uint16_t videoSegment);

}  // namespace engine
