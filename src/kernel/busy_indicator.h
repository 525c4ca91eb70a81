#pragma once
// The sign of a disk swap in progress: the attribute of the screen's first
// cell turns blinking (A0h in the colour text modes 0 to 3, F0h in mode 7)
// until the transfers are done. Other modes show nothing.

#include "kernel/kernel_core.h"

namespace kernel {

void BusyIndicatorOn(KernelCore& core);
void BusyIndicatorOff(KernelCore& core);

}  // namespace kernel
