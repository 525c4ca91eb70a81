#pragma once
// What every part of the kernel works on: the machine and this copy's
// resident data, which lives at the start of the kernel's segment.

#include <cstdint>
#include <new>

#include "kernel/kernel_layout.h"
#include "kernel/resident_data.h"
#include "pc/machine.h"

namespace kernel {

// The resident data is a host struct laid over the program's memory. That is
// safe because only the kernel's own code reads its fields: guest code and DOS
// calls are handed only its byte arrays (texts, file names, the mouse state)
// through farOf(), never a pc::Far or another multi-byte field, so nothing that
// expects the PC's offset-first far pointers or its byte order ever reads the
// host's layout. The block starts on a paragraph of the machine's memory, whose
// storage operator new aligns to 16 bytes, and parking copies it as bytes.
static_assert(alignof(ResidentData) <= 16);

inline ResidentData& ResidentAt(pc::Machine& machine, uint16_t kernelSegment) {
  auto bytes = machine.memory().view(pc::Far{kernelSegment, RESIDENT_DATA_OFFSET}.linear(),
                                     sizeof(ResidentData));
  return *std::launder(reinterpret_cast<ResidentData*>(bytes.data()));
}

struct KernelCore {
  KernelCore(pc::Machine& m, uint16_t kernelSegment)
      : machine(m), segment(kernelSegment), data(ResidentAt(m, kernelSegment)) {}

  // The far address of a field of the resident data, for DOS calls that read
  // or write it in place.
  pc::Far farOf(const void* field) const {
    const auto* base = reinterpret_cast<const uint8_t*>(&data);
    return pc::Far{segment,
                   uint16_t(RESIDENT_DATA_OFFSET + (static_cast<const uint8_t*>(field) - base))};
  }
  pc::Far at(uint16_t offset) const { return pc::Far{segment, offset}; }
  uint16_t psp() const { return data.records.psp; }

  pc::Machine& machine;
  uint16_t segment;
  ResidentData& data;
};

}  // namespace kernel
