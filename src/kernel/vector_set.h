#pragma once
// Taking and installing vector sets, with interrupts disabled.

#include "kernel/kernel_settings.h"
#include "pc/machine.h"

namespace kernel {

void TakeVectorSet(pc::Machine& machine, VectorSet& set);
// Copies the set back, except that the byte at 0000:0504 keeps its value.
void InstallVectorSet(pc::Machine& machine, const VectorSet& set);

}  // namespace kernel
