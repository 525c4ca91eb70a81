/*
 * Keeps two images in expanded memory and exchanges them with the swap area through one page
 * frame. One logical page more than there are chunks is enough, because the free page moves along
 * as chunks are exchanged. InitialCopy must come first: it allocates the handle that the other
 * calls use.
 */
#include "kernel/ems_swap.h"

#include <algorithm>

#include "kernel/swap_error.h"
#include "pc/ems.h"

namespace kernel {

namespace {
constexpr uint8_t EMS_OK = 0x00;
constexpr uint8_t EMS_BUSY = 0x82;
}  // namespace

pc::Regs EmsSwap::Call(uint16_t ax, pc::Regs regs) {
  regs.dx = core_.data.swap.emsHandle;
  for (int attempt = 0; attempt <= EMS_BUSY_RETRIES; ++attempt) {
    // Each try starts from fresh registers, since a busy call returns its status in AH.
    pc::Regs call = regs;
    call.ax = ax;
    core_.machine.int86(0x67, call);
    if (call.ah() == EMS_OK) return call;
    if (call.ah() != EMS_BUSY) break;
  }
  FatalSwapError(core_);
}

void EmsSwap::Map(uint16_t logical) {
  pc::Regs map;
  map.bx = logical;
  Call(0x4400, map);
}

void EmsSwap::Copy(uint16_t chunk, Direction direction) {
  // A chunk never reaches past the end of the image: the memory above it
  // belongs to others and stays untouched while the application runs.
  const SwapState& swap = core_.data.swap;
  const uint32_t first = uint32_t(chunk) * EMS_PAGE_PARAGRAPHS;
  // With pages of 1,024 paragraphs, an area of 2,500 leaves 452 for chunk 2.
  const uint32_t paragraphs = std::min<uint32_t>(EMS_PAGE_PARAGRAPHS, swap.paragraphs - first);
  const uint32_t area = pc::Far{swap.start, 0}.linear() + first * 16;
  const uint32_t frame = pc::Far{core_.data.records.emsFrameSegment, 0}.linear();
  if (direction == Direction::TO_PAGE)
    core_.machine.memory().move(frame, area, paragraphs * 16);
  else
    core_.machine.memory().move(area, frame, paragraphs * 16);
}

void EmsSwap::InitialCopy() {
  SwapState& swap = core_.data.swap;
  pc::Regs allocate;
  allocate.bx = swap.emsPages;
  swap.emsHandle = 0;
  swap.emsHandle = Call(0x4300, allocate).dx;
  for (uint16_t i = 0; i < Chunks(); ++i) {
    // Chunk i goes to page i + 1, which leaves page 0 free for ExchangeIn.
    Map(uint16_t(i + 1));
    Copy(i, Direction::TO_PAGE);
  }
}

void EmsSwap::ExchangeIn() {
  Call(0x4700);
  // Upwards: chunk 0 is saved in free page 0 and refilled from page 1, which is then free for
  // chunk 1.
  for (uint16_t i = 0; i < Chunks(); ++i) {
    Map(i);
    Copy(i, Direction::TO_PAGE);
    Map(uint16_t(i + 1));
    core_.data.swap.foreground.inArea = false;
    Copy(i, Direction::TO_CHUNK);
  }
  Call(0x4800);
}

void EmsSwap::ExchangeOut() {
  Call(0x4700);
  // Downwards, because the last page is now the free one; afterwards page 0 is free again.
  for (uint16_t i = Chunks(); i-- > 0;) {
    Map(uint16_t(i + 1));
    Copy(i, Direction::TO_PAGE);
    Map(i);
    Copy(i, Direction::TO_CHUNK);
  }
  Call(0x4800);
  core_.data.swap.foreground.inArea = true;
}

void EmsSwap::Release() {
  Call(0x4500);
}

}  // namespace kernel
