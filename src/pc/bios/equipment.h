#pragma once
// The equipment word (0040:0010, int 11h) and the memory size (0040:0013, int 12h).

#include <cstdint>

#include "pc/bios/bios_data_area.h"
#include "pc/machine_config.h"

namespace pc {

class Machine;

namespace equipment {
inline constexpr uint16_t POINTING_DEVICE = 0x0004;
inline constexpr uint16_t VIDEO_MASK = 0x0030;
inline constexpr uint16_t VIDEO_COLOUR_80 = 0x0020;
inline constexpr uint16_t VIDEO_MONO = 0x0030;
inline constexpr uint16_t ONE_PRINTER = 0x4000;
}  // namespace equipment

// The equipment word a machine of this configuration reports.
uint16_t EquipmentWord(const MachineConfig& config);

void InstallEquipment(Machine& machine, BiosDataArea& bda);

}  // namespace pc
