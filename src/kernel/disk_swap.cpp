/*
 * Moves the swap area to and from two open files by DOS handle calls. The write and read functions
 * share Transfer, which seeks to the start, moves the area piece by piece and then stores or
 * compares a SHA-256 digest. It also keeps the flags that tell whether the foreground image is
 * parked on disk or present in the area. Once CloseSwapFiles has cleared `held`, every transfer
 * fails.
 */
#include "kernel/disk_swap.h"

#include <nettle/sha2.h>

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
bool Checked(KernelCore& core, uint16_t ax, pc::Regs& regs) {
  // The registers go back to the caller even on failure; Transfer needs AX, the count of bytes
  // moved.
  regs = Dos(core, ax, regs);
  return !regs.carry() && core.data.criticalErrorCode == 0;
}

SwapDigest DigestOfArea(KernelCore& core) {
  const SwapState& swap = core.data.swap;
  const auto area =
      core.machine.memory().view(pc::Far{swap.start, 0}.linear(), uint32_t{swap.paragraphs} * 16);
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, area.size(), area.data());
  SwapDigest digest{};
  sha256_digest(&context, digest.size(), digest.data());
  return digest;
}

bool Transfer(KernelCore& core, SwapFile file, bool writing) {
  core.data.criticalErrorCode = 0;
  SwapState& swap = core.data.swap;
  SwapFiles& files = swap.files;
  if (!files.held) return false;
  const bool foreground = file == SwapFile::FOREGROUND;
  // What the area and the files hold from here on, whatever happens below.
  if (writing && foreground) swap.foreground.parked = false;
  if (!writing) swap.foreground.inArea = false;
  pc::Regs start;
  start.bx = foreground ? files.foregroundHandle : files.appHandle;
  const uint16_t handle = start.bx;
  start.cx = start.dx = 0;
  if (!Checked(core, 0x4200, start)) return false;
  const uint16_t blocks = swap.paragraphs / DISK_BLOCK_PARAGRAPHS;
  const uint16_t tail = uint16_t((swap.paragraphs - blocks * DISK_BLOCK_PARAGRAPHS) * 16);
  uint16_t segment = swap.start;
  // The blocks, the tail and, writing, a write of 0 bytes that ends the file.
  const uint16_t moves = writing && tail != 0 ? blocks + 2 : blocks + 1;
  for (uint16_t i = 0; i < moves; ++i) {
    pc::Regs move;
    move.bx = handle;
    move.cx = i < blocks ? BLOCK_BYTES : i == blocks ? tail : 0;
    move.ds = segment;
    move.dx = 0;
    const uint16_t asked = move.cx;
    // DOS reports a full disk or an early end of file by a smaller count in AX, without carry.
    if (!Checked(core, writing ? 0x4000 : 0x3F00, move) || move.ax != asked) return false;
    // The segment advances and the offset stays 0, so no block wraps within its segment.
    if (i < blocks) segment = uint16_t(segment + DISK_BLOCK_PARAGRAPHS);
  }
  SwapDigest& kept = foreground ? files.foregroundDigest : files.appDigest;
  if (writing) {
    kept = DigestOfArea(core);
    if (foreground) swap.foreground.parked = true;
    return true;
  }
  // The area is already overwritten here, so on a mismatch inArea stays false.
  if (DigestOfArea(core) != kept) return false;
  swap.foreground.inArea = foreground;
  return true;
}

}  // namespace

void WriteSwapFile(KernelCore& core, SwapFile file) {
  if (!Transfer(core, file, true)) FatalSwapError(core);
}

void ReadSwapFile(KernelCore& core, SwapFile file) {
  if (!Transfer(core, file, false)) FatalSwapError(core);
}

bool TryReadSwapFile(KernelCore& core, SwapFile file) {
  return Transfer(core, file, false);
}

void CloseSwapFiles(KernelCore& core) {
  SwapFiles& files = core.data.swap.files;
  if (!files.held) return;
  // Cleared first, so that a repeated call does nothing.
  files.held = false;
  // The handles are the resident program's, in its PSP.
  const uint16_t current = Dos(core, 0x6200).bx;
  pc::Regs own;
  // DOS looks a handle up in the current PSP, so the kernel's own is made current for the closes
  // and the earlier one is set again afterwards.
  own.bx = core.psp();
  Dos(core, 0x5000, own);
  for (const uint16_t handle : {files.foregroundHandle, files.appHandle}) {
    pc::Regs close;
    close.bx = handle;
    Dos(core, 0x3E00, close);
  }
  pc::Regs back;
  back.bx = current;
  Dos(core, 0x5000, back);
}

void DeleteSwapFiles(KernelCore& core) {
  // The files are closed before their names are deleted.
  CloseSwapFiles(core);
  for (const SwapFile file : {SwapFile::FOREGROUND, SwapFile::APPLICATION}) {
    pc::Regs remove;
    const pc::Far name = NameOf(core, file);
    remove.ds = name.seg;
    remove.dx = name.off;
    Dos(core, 0x4100, remove);
  }
}

}  // namespace kernel
