#pragma once

#include <cstdint>

#include "console/scan_codes.h"

namespace console {

// The key named by the final byte of a CSI or SS3 key report (A-D arrows, H Home,
// F End, E keypad 5, P-S F1-F4). Invalid for other finals.
PcKey KeyForFinal(char final);

// The key of a "CSI n ~" report (Insert, Delete, Home, End, PgUp, PgDn, F1-F12).
PcKey KeyForTildeNumber(uint32_t number);

// The key of a kitty keyboard protocol key code: text keys by their unshifted
// character, Enter/Tab/Backspace/Esc, the keypad, the lock keys and the modifiers.
PcKey KeyForKittyCode(uint32_t keyCode);

// The PC's Caps Lock and Num Lock, whose state changes what some keys type.
enum class Lock : uint8_t { CAPS, NUM, NONE };

// The lock whose state changes what the key of a kitty key code types on the PC:
// Caps Lock for the letters, Num Lock for the keypad's digit and cursor keys.
Lock LockFollowedBy(uint32_t keyCode);

// The lock that the key of a kitty key code toggles (the Caps or Num Lock key).
Lock LockToggledBy(uint32_t keyCode);

// The modifier keys, which the kitty protocol reports as keys of their own.
enum class ModifierKey : uint8_t {
  LEFT_SHIFT,
  LEFT_CTRL,
  LEFT_ALT,
  RIGHT_SHIFT,
  RIGHT_CTRL,
  RIGHT_ALT,
  NONE
};
ModifierKey ModifierFor(PcKey key);

}  // namespace console
