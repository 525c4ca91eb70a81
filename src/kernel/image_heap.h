#pragma once
// DOS's allocate (48h) and free (49h) while popped up, served from the memory
// above the application's first 64 KiB of data: blocks go out downward from
// the top of the image, and a free gives every block back at once.

#include "kernel/resident_data.h"
#include "pc/regs.h"

namespace kernel {

void HeapAllocate(ImageHeap& heap, pc::Regs& regs);
void HeapFree(ImageHeap& heap, pc::Regs& regs);

}  // namespace kernel
