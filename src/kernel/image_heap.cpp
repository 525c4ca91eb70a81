/*
 * Hands out and takes back paragraphs by moving them between two totals, with no header per block.
 */
#include "kernel/image_heap.h"

#include "pc/dos/dos_error.h"

namespace kernel {

void HeapAllocate(ImageHeap& heap, pc::Regs& regs) {
  if (regs.bx > heap.freeParagraphs) {
    regs.ax = pc::DOS_INSUFFICIENT_MEMORY;
    regs.bx = heap.freeParagraphs;
    regs.setCarry(true);
    return;
  }
  heap.allocatedParagraphs = uint16_t(heap.allocatedParagraphs + regs.bx);
  heap.freeParagraphs = uint16_t(heap.freeParagraphs - regs.bx);
  // With top at 5000h, 100h already out and bx 20h, the total becomes 120h and the block starts at
  // 4EE0h.
  regs.ax = uint16_t(heap.top - heap.allocatedParagraphs);
  regs.setCarry(false);
}

void HeapFree(ImageHeap& heap, pc::Regs& regs) {
  heap.freeParagraphs = uint16_t(heap.freeParagraphs + heap.allocatedParagraphs);
  heap.allocatedParagraphs = 0;
  regs.setCarry(false);
}

}  // namespace kernel
