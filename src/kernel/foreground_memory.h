#pragma once
// The interrupted program's memory in the swap area, given back after a swap
// that failed during a pop-up, a return or a removal. DOS's chain of memory
// blocks runs through that memory, and the program that started the resident
// one (whose memory lies below it) goes on, so the chain must be sound again:
// the interrupted program's memory comes back from its swap file when that
// file holds it, else the blocks that began at the start of the area (those
// of programs started later, which are abandoned, or free memory) become one
// free block.

#include "kernel/kernel_core.h"

namespace kernel {

// At each pop-up, before the swap: notes where the blocks that begin at the
// start of the area end.
void NoteForegroundMemory(KernelCore& core);
// False when nothing sound could be put back: DOS's memory above the
// resident part is lost.
bool RestoreForegroundMemory(KernelCore& core);

}  // namespace kernel
