#pragma once
// The handlers the application finds in place of its own while popped up:
// the filter in front of DOS, the critical-error handler that makes DOS fail
// a call, and the Ctrl-Break handler that only beeps.

#include "kernel/kernel_core.h"

namespace kernel {

// Vector 21h while popped up. Load and execute and stay resident are always
// refused, allocate and free are served from the ImageHeap, every other call
// is refused while the pop-up started with DOS busy, and the console
// functions 00h to 0Bh while it started from DOS's idle interrupt.
void DosCallFilter(KernelCore& core, pc::Regs& regs);

// Vector 24h during swaps and pop-ups: records the error (write protect,
// code 0, as FFh) and answers Fail.
void CriticalErrorHandler(KernelCore& core, pc::Regs& regs);

// The application's vector 1Bh.
void CtrlBreakHandler(KernelCore& core, pc::Regs& regs);

// The kernel's beep: counter 2 at about 18.6 Hz for one busy loop.
void KernelBeep(pc::Machine& machine);

}  // namespace kernel
