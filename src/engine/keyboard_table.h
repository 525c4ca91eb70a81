#pragma once

#include <cstdint>

#include "engine/keypad_geometry.h"

namespace engine {

// One keyboard key that stands for a keypad key: its translated scan code, the keypad
// key's code and the key's position.
struct KeyboardKey {
  int16_t scan = 0;
  int16_t code = 0;
  KeyPosition position;
};

// The entry of a translated scan code, or nullptr when the key is not in the table.
const KeyboardKey* FindKeyboardKey(int16_t scan);

}  // namespace engine
