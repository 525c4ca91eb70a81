#pragma once
// The one end of every failed swap: a message on a fresh text screen, the
// machine's vectors as they were before the program ran, and the end of the
// current process.

#include "kernel/kernel_core.h"

namespace kernel {

[[noreturn]] void FatalSwapError(KernelCore& core);

}  // namespace kernel
