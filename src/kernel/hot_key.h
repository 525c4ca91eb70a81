#pragma once
// The keyboard handler of the sleeping program: the previous handler stores
// the key first, then the shift state and the key stored last are compared
// with the hot key. A match asks for a pop-up and makes the held shift keys
// read as released; while a pop-up is pending, every key the previous handler
// stores is taken out of the buffer again, the hot key's own key included.

#include <cstdint>

#include "kernel/kernel_core.h"
#include "pc/bios/bios_data_area.h"

namespace kernel {

// The low four bits of 0040:0017 (the shift keys) in bits 0 to 3 and
// 0040:0018 without its bits 0 and 1 in bits 8 to 15; the toggle states never
// take part.
uint16_t ShiftStateValue(const pc::BiosDataArea& bda);

void KeyboardInterrupt(KernelCore& core, pc::Regs& regs);

// At the return from a pop-up that the hot key started: the toggle states
// as they were when it was pressed, the shift keys released.
void RestoreShiftFlags(KernelCore& core);

}  // namespace kernel
