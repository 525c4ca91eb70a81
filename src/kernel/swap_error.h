#pragma once
// The one end of every failed swap: a message on a fresh text screen, the
// machine's vectors as they were before the program ran, and the end of the
// current process. Over a pop-up that is the resident program: the memory
// above its resident part is made sound again and DOS ends it, abandoning
// the programs started after the one that started it, which goes on. The
// machine goes on; only one whose memory cannot be made sound stops.

#include "kernel/kernel_core.h"

namespace kernel {

[[noreturn]] void FatalSwapError(KernelCore& core);

// Thrown by FatalSwapError in the task a pop-up interrupted when that task
// is the one that goes on: it unwinds the failed pop-up or return to its
// interrupt, which returns into the program as it was.
struct SwapAbandoned {};

}  // namespace kernel
