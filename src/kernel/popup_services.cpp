#include "kernel/popup_services.h"

#include "kernel/image_heap.h"
#include "kernel/refused_calls.h"
#include "pc/bios/bios.h"

namespace kernel {

namespace {

constexpr uint8_t LOAD_AND_EXECUTE = 0x4B;
constexpr uint8_t STAY_RESIDENT = 0x31;
constexpr uint8_t ALLOCATE = 0x48;
constexpr uint8_t FREE = 0x49;
constexpr uint8_t LAST_CONSOLE_FUNCTION = 0x0B;
constexpr uint8_t WRITE_PROTECT = 0x00;
constexpr uint16_t WRITE_PROTECT_RECORDED = 0xFF;
constexpr uint8_t ANSWER_FAIL = 3;
constexpr uint16_t CTRL_BREAK_KEY = 0x00FF;
constexpr uint16_t BEEP_DIVISOR = 0xFAFA;

// A refused call fails as DOS fails one, with the code in the whole of AX: the
// caller reads AX as the error, and the function number left in AH would make
// it a code that DOS never gives.
void Refuse(pc::Regs& regs) {
  regs.ax = RefusedCallCode(regs.ah());
  regs.setCarry(true);
}

}  // namespace

void DosCallFilter(KernelCore& core, pc::Regs& regs) {
  const ActivationState& a = core.data.activation;
  const uint8_t function = regs.ah();
  if (function == LOAD_AND_EXECUTE || function == STAY_RESIDENT) return Refuse(regs);
  if (function == ALLOCATE) return HeapAllocate(core.data.heap, regs);
  if (function == FREE) return HeapFree(core.data.heap, regs);
  if (a.dosBusyPopUp) return Refuse(regs);
  if (a.idlePopUp && function <= LAST_CONSOLE_FUNCTION) return Refuse(regs);
  core.data.criticalErrorCode = 0;
  core.machine.callInterrupt(core.data.filterTarget, regs);
  if (core.data.criticalErrorCode != 0) regs.setCarry(true);
}

void CriticalErrorHandler(KernelCore& core, pc::Regs& regs) {
  const uint8_t code = uint8_t(regs.di);
  core.data.criticalErrorCode = code == WRITE_PROTECT ? WRITE_PROTECT_RECORDED : code;
  regs.setAl(ANSWER_FAIL);
}

void CtrlBreakHandler(KernelCore& core, pc::Regs&) {
  pc::Machine& machine = core.machine;
  machine.sti();
  machine.bios().dataArea().setWord(pc::bda::KEY_BUFFER, CTRL_BREAK_KEY);
  machine.ports().out(0x20, 0x20);
  KernelBeep(machine);
}

void KernelBeep(pc::Machine& machine) {
  pc::PortBus& ports = machine.ports();
  ports.out(0x43, 0xB6);
  ports.out(0x42, uint8_t(BEEP_DIVISOR));
  ports.out(0x42, uint8_t(BEEP_DIVISOR >> 8));
  const uint8_t speaker = ports.in(0x61);
  ports.out(0x61, uint8_t(speaker | 0x03));
  // The tone lasts one busy loop, which takes no machine time here: the
  // speaker's turning on is what the listener hears.
  ports.out(0x61, speaker);
}

}  // namespace kernel
