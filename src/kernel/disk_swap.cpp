/*
 * Moves the swap area between memory and its file with DOS calls, in blocks followed by a
 * remainder. Transfer serves both directions, and Checked sends a failed call to FatalSwapError.
 * Deleting the files ignores errors.
 */
#include "kernel/disk_swap.h"

#include "kernel/swap_error.h"

namespace kernel {

namespace {

constexpr uint16_t BLOCK_BYTES = DISK_BLOCK_PARAGRAPHS * 16;

pc::Far NameOf(KernelCore& core, SwapFile file) {
  const KernelSettings& s = core.data.settings;
  return core.farOf(file == SwapFile::FOREGROUND ? s.foregroundSwapFile.data()
                                                 : s.appSwapFile.data());
}

pc::Regs Dos(KernelCore& core, uint16_t ax, pc::Regs regs = {}) {
  regs.ax = ax;
  core.machine.int86(0x21, regs);
  return regs;
}

// A DOS call of a transfer: it fails on carry or on a critical error
// recorded since the last check.
pc::Regs Checked(KernelCore& core, uint16_t ax, pc::Regs regs) {
  regs = Dos(core, ax, regs);
  if (regs.carry() || core.data.criticalErrorCode != 0) FatalSwapError(core);
  return regs;
}

void Transfer(KernelCore& core, SwapFile file, bool writing) {
  // Cleared so that a critical error from before this transfer does not make its first call fail.
  core.data.criticalErrorCode = 0;
  pc::Regs open;
  const pc::Far name = NameOf(core, file);
  open.ds = name.seg;
  open.dx = name.off;
  open.cx = 0;
  const uint16_t handle = Checked(core, writing ? 0x3C00 : 0x3D00, open).ax;
  const SwapState& swap = core.data.swap;
  const uint16_t blocks = swap.paragraphs / DISK_BLOCK_PARAGRAPHS;
  const uint16_t tail = uint16_t((swap.paragraphs - blocks * DISK_BLOCK_PARAGRAPHS) * 16);
  uint16_t segment = swap.start;
  // Runs once more than there are full blocks, for the tail. Two blocks and 5 paragraphs give two
  // full moves and one of 80 bytes; without a remainder the last move asks for 0 bytes.
  for (uint16_t i = 0; i <= blocks; ++i) {
    pc::Regs move;
    move.bx = handle;
    move.cx = i < blocks ? BLOCK_BYTES : tail;
    move.ds = segment;
    move.dx = 0;
    const uint16_t asked = move.cx;
    // DOS reports a full disk or an early end of file as a short count without carry, so the count
    // is compared too.
    if (Checked(core, writing ? 0x4000 : 0x3F00, move).ax != asked) FatalSwapError(core);
    // The segment advances and the offset stays 0, so the area may be larger than 64 KB.
    segment = uint16_t(segment + DISK_BLOCK_PARAGRAPHS);
  }
  pc::Regs close;
  close.bx = handle;
  Checked(core, 0x3E00, close);
}

}  // namespace

void WriteSwapFile(KernelCore& core, SwapFile file) {
  Transfer(core, file, true);
}

void ReadSwapFile(KernelCore& core, SwapFile file) {
  Transfer(core, file, false);
}

void DeleteSwapFiles(KernelCore& core) {
  for (const SwapFile file : {SwapFile::FOREGROUND, SwapFile::APPLICATION}) {
    pc::Regs remove;
    const pc::Far name = NameOf(core, file);
    remove.ds = name.seg;
    remove.dx = name.off;
    // Not checked, so a file that does not exist does not stop the removal of the other.
    Dos(core, 0x4100, remove);
  }
}

}  // namespace kernel
