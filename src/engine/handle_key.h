#pragma once
// The key handler: runs the keypad key under (CursorRow, CursorCol), or the
// Backspace edit when KeyCode is 100, on the calculator state; draws what
// changed and hands completed steps to the logger. It never waits for input.
// It sets at most one of SleepRequest and RemoveRequest.

#include "engine/calculator.h"

namespace engine {

void HandleKey(Calculator& c);

}  // namespace engine
