#pragma once
// The kernel's own copy of the interrupted program's screen, for an
// application that does not save it itself: taken at the pop-up, put back
// with the saved mode, page and cursor at the return.

#include "kernel/kernel_core.h"

namespace kernel {

// Takes the screen facts of the pop-up: mode, page, cursor, video segment,
// status port and cursor start line.
void TakeScreenFacts(KernelCore& core);
void SaveScreenArea(KernelCore& core);
void RestoreScreenArea(KernelCore& core);

}  // namespace kernel
