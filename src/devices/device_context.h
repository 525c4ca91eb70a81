#pragma once
// What every device service needs: the machine, the program's data segment
// (where segment arguments of FFFFh point) and a scratch area inside it that
// holds file names and file data on their way to and from DOS.

#include <cstdint>

#include "pc/machine.h"

namespace devices {

// A segment argument of FFFFh (-1) names the program's own data segment.
inline constexpr uint16_t DATA_SEGMENT = 0xFFFF;
// Size of the scratch area the program lends the services (name + one data chunk).
inline constexpr uint16_t SCRATCH_NAME_BYTES = 256;
inline constexpr uint16_t SCRATCH_DATA_BYTES = 512;
inline constexpr uint16_t SCRATCH_BYTES = SCRATCH_NAME_BYTES + SCRATCH_DATA_BYTES;

struct DeviceContext {
  pc::Machine& machine;
  uint16_t dataSegment = 0;
  uint16_t scratchOffset = 0;  // SCRATCH_BYTES at dataSegment:scratchOffset

  uint16_t resolve(uint16_t segment) const {
    return segment == DATA_SEGMENT ? dataSegment : segment;
  }
  pc::Far scratchName() const { return pc::Far{dataSegment, scratchOffset}; }
  pc::Far scratchData() const {
    return pc::Far{dataSegment, uint16_t(scratchOffset + SCRATCH_NAME_BYTES)};
  }
};

}  // namespace devices
