#pragma once
// Addresses in the BIOS data area (segment 0040h) that the services use.

#include <cstdint>

#include "pc/bios/bios_data_area.h"
#include "pc/far.h"

namespace devices {

inline constexpr uint16_t BIOS_DATA_SEGMENT = pc::BDA_SEGMENT;
inline constexpr pc::Far SHIFT_STATE = pc::BiosDataArea::at(pc::bda::SHIFT_FLAGS);
inline constexpr pc::Far ALT_KEYPAD = pc::BiosDataArea::at(pc::bda::ALT_KEYPAD);
inline constexpr pc::Far KEY_BUFFER_HEAD = pc::BiosDataArea::at(pc::bda::KEY_HEAD);
inline constexpr pc::Far KEY_BUFFER_TAIL = pc::BiosDataArea::at(pc::bda::KEY_TAIL);
inline constexpr uint16_t KEY_BUFFER_FIRST = pc::bda::KEY_BUFFER;
inline constexpr uint16_t KEY_BUFFER_LAST = pc::bda::KEY_BUFFER_END - 2;  // the last slot
inline constexpr pc::Far KEYBOARD_FLAGS_3 = pc::BiosDataArea::at(pc::bda::KEYBOARD_FLAGS_3);
inline constexpr uint8_t ENHANCED_KEYBOARD_BIT = pc::kbd3::ENHANCED;
// Set by the BIOS after an E1h or E0h prefix byte, until the code it announces.
inline constexpr uint8_t PREFIX_PENDING_BITS = pc::kbd3::E1_PREFIX | pc::kbd3::E0_PREFIX;

inline constexpr uint16_t NextKeySlot(uint16_t slot) {
  return slot + 2 > KEY_BUFFER_LAST ? KEY_BUFFER_FIRST : uint16_t(slot + 2);
}

}  // namespace devices
