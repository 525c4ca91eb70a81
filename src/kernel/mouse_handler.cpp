/*
 * Hands the mouse driver a user handler or a state buffer through int 33h, building each call in a
 * fresh register block.
 */
#include "kernel/mouse_handler.h"

namespace kernel {

MouseHandlerRecord SetMouseHandler(pc::Machine& machine, const MouseHandlerRecord& record) {
  pc::Regs swap;
  swap.ax = 0x0014;
  swap.cx = record.eventMask;
  swap.es = record.handler.seg;
  swap.dx = record.handler.off;
  machine.int86(0x33, swap);
  // The driver exchanges in place: the registers that carried the new handler and mask now hold
  // the old ones.
  return MouseHandlerRecord{pc::Far{swap.es, swap.dx}, swap.cx};
}

namespace {
void StateCall(pc::Machine& machine, uint16_t function, pc::Far buffer) {
  pc::Regs call;
  call.ax = function;
  call.es = buffer.seg;
  call.dx = buffer.off;
  machine.int86(0x33, call);
}
}  // namespace

void SaveMouseState(pc::Machine& machine, pc::Far buffer) {
  StateCall(machine, 0x0016, buffer);
}

void RestoreMouseState(pc::Machine& machine, pc::Far buffer) {
  StateCall(machine, 0x0017, buffer);
}

}  // namespace kernel
