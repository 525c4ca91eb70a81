#pragma once
// Addresses in the BIOS data area (segment 0040h) that the services use.

#include <cstdint>

#include "pc/far.h"

namespace devices {

inline constexpr uint16_t BIOS_DATA_SEGMENT = 0x0040;
inline constexpr pc::Far SHIFT_STATE{BIOS_DATA_SEGMENT, 0x0017};
inline constexpr pc::Far ALT_KEYPAD{BIOS_DATA_SEGMENT, 0x0019};
inline constexpr pc::Far KEY_BUFFER_HEAD{BIOS_DATA_SEGMENT, 0x001A};
inline constexpr pc::Far KEY_BUFFER_TAIL{BIOS_DATA_SEGMENT, 0x001C};
inline constexpr uint16_t KEY_BUFFER_FIRST = 0x1E;
inline constexpr uint16_t KEY_BUFFER_LAST = 0x3C;  // offset of the last slot
inline constexpr pc::Far KEYBOARD_FLAGS_3{BIOS_DATA_SEGMENT, 0x0096};
inline constexpr uint8_t ENHANCED_KEYBOARD_BIT = 0x10;
// Set by the BIOS after an E1h or E0h prefix byte, until the code it announces.
inline constexpr uint8_t PREFIX_PENDING_BITS = 0x03;

inline constexpr uint16_t NextKeySlot(uint16_t slot) {
  return slot + 2 > KEY_BUFFER_LAST ? KEY_BUFFER_FIRST : uint16_t(slot + 2);
}

}  // namespace devices
