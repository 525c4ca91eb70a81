#pragma once
// Interrupt 66h of the resident program, the service of protocol/resident.h:
// the presence query for this copy's id and the removal request.

#include "kernel/kernel_core.h"

namespace kernel {

void ResidentService(KernelCore& core, pc::Regs& regs);

// Puts the vectors back, gives up the expanded memory or the swap files and
// the program's DOS memory; the swap area is left to whoever uses it now.
[[noreturn]] void RemoveByRequest(KernelCore& core);

// When the machine ends with resident copies still asleep or popped up:
// deletes the swap files of each copy parked on disk (the one popped up, and
// those down the chain of int 66h), so that nothing of them is left in the
// user's directory.
void DeleteSleepingSwapFiles(pc::Machine& machine);

// The environment block and the program's memory block go back to DOS.
void ReleaseProgramMemory(KernelCore& core);

}  // namespace kernel
