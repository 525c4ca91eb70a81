#pragma once

#include <cstdint>
#include <type_traits>

namespace engine {

// What the keypad input keeps between calls, for the life of the program.
struct KeypadState {
  // The translated scan code of the previous key that was accepted; 0 at start.
  int16_t LastScan = 0;
};

static_assert(std::is_trivially_copyable_v<KeypadState>);

}  // namespace engine
