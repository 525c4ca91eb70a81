/*
 * Notes at a pop-up where the block chain in the swap area ends, and later makes that area
 * walkable for DOS again. The two functions share only the foreground record in the resident data:
 * the first leaves a signature and a length there, from which the second can write one block
 * header without reading the overwritten chain.
 */
#include "kernel/foreground_memory.h"

#include "kernel/disk_swap.h"

namespace kernel {

namespace {

constexpr uint8_t MCB_MIDDLE = 'M';
constexpr uint8_t MCB_LAST = 'Z';
constexpr uint16_t MCB_OWNER = 1, MCB_SIZE = 3, MCB_NAME = 8, MCB_NAME_BYTES = 8;
constexpr int MOST_BLOCKS = 4096;  // more than fit in the area: a damaged chain ends the walk

}  // namespace

void NoteForegroundMemory(KernelCore& core) {
  const SwapState& swap = core.data.swap;
  ForegroundMemory& memory = core.data.swap.foreground;
  memory = ForegroundMemory{};
  const pc::Memory& bytes = core.machine.memory();
  const uint32_t areaEnd = uint32_t{swap.start} + swap.paragraphs;
  uint32_t segment = swap.start;
  for (int block = 0; block < MOST_BLOCKS; ++block) {
    const uint8_t signature = bytes.read8(pc::Far{uint16_t(segment), 0});
    if (signature != MCB_MIDDLE && signature != MCB_LAST) return;
    const uint32_t next = segment + 1 + bytes.read16(pc::Far{uint16_t(segment), MCB_SIZE});
    if (next > 0xFFFF) return;
    // The last block, or the first whose successor lies outside the area.
    if (signature == MCB_LAST || next >= areaEnd) {
      memory.chainSignature = signature;
      // With the area at 2000h for 3000h paragraphs and one block of size 3FFFh, next is 6000h, so
      // 4000h paragraphs are noted. The restore writes 3FFFh again, as a block's size leaves out
      // its own header.
      memory.chainParagraphs = uint16_t(next - swap.start);
      return;
    }
    segment = next;
  }
}

bool RestoreForegroundMemory(KernelCore& core) {
  SwapState& swap = core.data.swap;
  ForegroundMemory& memory = swap.foreground;
  if (memory.inArea) return true;
  if (core.data.settings.parking == ParkingMode::DISK && memory.parked &&
      TryReadSwapFile(core, SwapFile::FOREGROUND))
    return true;
  if (memory.chainSignature == 0) return false;
  pc::Memory& bytes = core.machine.memory();
  const pc::Far mcb{swap.start, 0};
  bytes.write8(mcb, memory.chainSignature);
  bytes.write16(mcb + MCB_OWNER, 0);
  bytes.write16(mcb + MCB_SIZE, uint16_t(memory.chainParagraphs - 1));
  bytes.fill((mcb + MCB_NAME).linear(), MCB_NAME_BYTES, 0);
  memory.inArea = true;
  return true;
}

}  // namespace kernel
