#pragma once
// Taking and installing vector sets, with interrupts disabled.

#include "kernel/kernel_settings.h"
#include "pc/machine.h"

namespace kernel {

// One vector of a set, as the table holds it: offset, then segment.
void SetVectorInSet(VectorSet& set, uint8_t number, pc::Far target);

void TakeVectorSet(pc::Machine& machine, VectorSet& set);
// Copies the set back, except that the byte at 0000:0504 keeps its value.
void InstallVectorSet(pc::Machine& machine, const VectorSet& set);

}  // namespace kernel
