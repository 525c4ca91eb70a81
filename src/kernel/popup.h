#pragma once
// The switch between the interrupted program and the application. PopUp runs
// inside the interrupted program's timer or idle interrupt: it saves what the
// application could disturb, brings the application's image in, gives it its
// own vector table with the DOS call filter in front, and resumes it where it
// called GoToSleep. When the application goes back to sleep, the same call
// goes on with the return: the image goes out, everything comes back, and
// the interrupt returns into the interrupted program.

#include "kernel/kernel_core.h"

namespace kernel {

void PopUp(pc::Machine& machine, uint16_t kernelSegment);

// The application's part of going back to sleep: its context and vector set
// are kept for the next pop-up and the shift flags are put back; then the
// interrupted program's task goes on with the return. Returns at the next
// pop-up.
void SleepAgain(KernelCore& core);

// IRQ 0 and IRQ 1 masked at the interrupt controller around the swaps.
void MaskTimerAndKeyboard(KernelCore& core);
void UnmaskTimerAndKeyboard(KernelCore& core);
// Unmasks the timer and the keyboard whatever the mask was: a swap that failed
// between the two calls above must not leave the machine without them.
void ForceTimerAndKeyboardOn(KernelCore& core);

}  // namespace kernel
