#pragma once
// What every device service needs: the machine, the program's data segment
// (where segment arguments of FFFFh point) and the device area inside it
// (devices/device_area.h): scratch bytes for DOS, the hooks' handler slots and
// the services' state.

#include <cstdint>
#include <new>

#include "devices/device_area.h"
#include "pc/machine.h"

namespace devices {

// A segment argument of FFFFh (-1) names the program's own data segment.
inline constexpr uint16_t DATA_SEGMENT = 0xFFFF;

struct DeviceContext {
  pc::Machine& machine;
  uint16_t dataSegment = 0;
  uint16_t areaOffset = 0;  // DEVICE_AREA_BYTES at dataSegment:areaOffset, paragraph-aligned

  uint16_t resolve(uint16_t segment) const {
    return segment == DATA_SEGMENT ? dataSegment : segment;
  }
  pc::Far scratchName() const { return pc::Far{dataSegment, areaOffset}; }
  pc::Far scratchData() const {
    return pc::Far{dataSegment, uint16_t(areaOffset + SCRATCH_NAME_BYTES)};
  }
  pc::Far hookSlot(DeviceHook hook) const {
    return pc::Far{dataSegment, uint16_t(areaOffset + HookOffset(hook))};
  }
  DeviceState& state() const {
    auto bytes = machine.memory().view(
        pc::Far{dataSegment, uint16_t(areaOffset + DEVICE_STATE_OFFSET)}.linear(),
        sizeof(DeviceState));
    return *std::launder(reinterpret_cast<DeviceState*>(bytes.data()));
  }
};

}  // namespace devices
