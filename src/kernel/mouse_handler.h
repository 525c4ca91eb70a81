#pragma once
// The mouse driver's user handler, exchanged through interrupt 33h function
// 14h, and its state saved and restored through functions 16h and 17h.

#include "kernel/kernel_settings.h"
#include "pc/machine.h"

namespace kernel {

// Makes `record` the user handler and returns the one it replaced.
MouseHandlerRecord SetMouseHandler(pc::Machine& machine, const MouseHandlerRecord& record);
void SaveMouseState(pc::Machine& machine, pc::Far buffer);
void RestoreMouseState(pc::Machine& machine, pc::Far buffer);

}  // namespace kernel
