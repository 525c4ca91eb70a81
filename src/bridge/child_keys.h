#pragma once
// What a key word from the BIOS (scan code high, character low, as int 16h
// function 10h returns it) is to a host program's terminal: a character or a
// terminal key, with its modifiers. The terminal then encodes it in the
// program's modes.

#include <vterm.h>

#include <cstdint>

namespace bridge {

struct ChildKey {
  enum class Kind : uint8_t { NONE, CHARACTER, KEY };
  Kind kind = Kind::NONE;
  uint32_t ch = 0;  // Unicode, for CHARACTER
  VTermKey key = VTERM_KEY_NONE;
  VTermModifier mod = VTERM_MOD_NONE;
};

// shiftFlags: the BIOS shift flags (0040:0017), for Shift with cursor keys.
ChildKey ChildKeyForBios(uint16_t biosKey, uint8_t shiftFlags);

}  // namespace bridge
