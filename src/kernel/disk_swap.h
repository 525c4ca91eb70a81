#pragma once
// Parking the swap area in the two swap files: the area is written or read in
// blocks of 61,440 bytes and one remainder, through DOS, with the kernel's
// critical-error handler in vector 24h. The files stay open from their
// naming to the removal (so that no other machine takes them); a transfer
// starts at the start of its file, and a write ends it there. A digest of
// what was written is kept in the resident data, and a read that brings back
// anything else fails. Any failure ends in FatalSwapError.

#include "kernel/kernel_core.h"

namespace kernel {

inline constexpr uint16_t DISK_BLOCK_PARAGRAPHS = 3840;

enum class SwapFile : uint8_t { FOREGROUND, APPLICATION };

void WriteSwapFile(KernelCore& core, SwapFile file);
void ReadSwapFile(KernelCore& core, SwapFile file);
// A read that reports its failure instead: false when the file does not give
// back what was last written into it.
bool TryReadSwapFile(KernelCore& core, SwapFile file);
// Closes the held files, whichever process is current; they stay on disk.
void CloseSwapFiles(KernelCore& core);
// Closes and deletes both files; failures are ignored.
void DeleteSwapFiles(KernelCore& core);

}  // namespace kernel
