#pragma once
// When a pending pop-up may start: the timer handler serves a request as
// soon as DOS is not busy, or after BUSY_WAIT_LIMIT busy ticks in DOS-busy
// mode; the DOS idle handler serves it at once; the pop-up gate holds it back
// while a disk call is in progress and drops it while a pop-up runs. The
// timer also finds the marker key that a program leaves in the keyboard buffer.

#include <cstdint>

#include "kernel/kernel_core.h"
#include "pc/tick_catch_up.h"

namespace kernel {

inline constexpr uint16_t BUSY_WAIT_LIMIT = 9;
inline constexpr uint16_t MARKER_KEY = 0xFFFF;

// Starts the pop-up; the handlers call it from inside the interrupted
// program's timer or idle interrupt.
using PopUpStart = void (*)(pc::Machine& machine, uint16_t kernelSegment);

void TimerInterrupt(KernelCore& core, pc::Regs& regs, PopUpStart popUp);
void IdleInterrupt(KernelCore& core, pc::Regs& regs, PopUpStart popUp);
// How many ticks the idle machine may let pass unseen by the timer and idle
// handlers: with no request pending they only count down the settle ticks
// (and look for a marker key that can only arrive with input, which wakes
// the machine anyway), so a sleeping TALLYPOP costs no wake-ups.
pc::TickCatchUp TimerCatchUp(pc::Machine& machine, uint16_t kernelSegment);
pc::TickCatchUp IdleCatchUp(pc::Machine& machine, uint16_t kernelSegment);
// The disk calls that hold a pop-up back: the BIOS disk (13h) and the
// absolute disk read and write (25h, 26h).
void DiskInterrupt(KernelCore& core, pc::Regs& regs, pc::Far previous);

}  // namespace kernel
