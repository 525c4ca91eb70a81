#include "kernel/popup.h"
#include "kernel/dos_call.h"

#include "kernel/busy_indicator.h"
#include "kernel/disk_swap.h"
#include "kernel/ems_swap.h"
#include "kernel/foreground_memory.h"
#include "kernel/hot_key.h"
#include "kernel/mouse_handler.h"
#include "kernel/popup_services.h"
#include "kernel/screen_area.h"
#include "kernel/swap_error.h"
#include "kernel/vector_set.h"
#include "pc/dos/dos.h"
#include "pc/machine_fault.h"

namespace kernel {

namespace {

constexpr uint16_t PIC_MASK_PORT = 0x21;
constexpr uint8_t TIMER_AND_KEYBOARD = 0x03;

MouseHandlerRecord Dummy(const KernelCore& core) {
  // Lies in the resident part, so the driver has a valid target while the application's image is
  // out; 1Fh covers movement and both buttons' presses and releases.
  return MouseHandlerRecord{core.at(HandlerOffset(HandlerSlot::MOUSE_DUMMY)), 0x1F};
}

void WriteVector(pc::Machine& machine, uint8_t number, pc::Far target) {
  // A vector is two words, so interrupts stay off while it changes; they come back on only if the
  // caller had them on.
  const bool enabled = machine.interruptsEnabled();
  machine.cli();
  machine.setVector(number, target);
  if (enabled) machine.sti();
}

void SwapIn(KernelCore& core) {
  const ParkingMode mode = core.data.settings.parking;
  if (!core.data.swap.active) return;
  if (mode == ParkingMode::DISK) {
    BusyIndicatorOn(core);
    WriteSwapFile(core, SwapFile::FOREGROUND);
    ReadSwapFile(core, SwapFile::APPLICATION);
    BusyIndicatorOff(core);
  } else if (mode == ParkingMode::EXPANDED_MEMORY) {
    EmsSwap(core).ExchangeIn();
  }
}

void SwapOut(KernelCore& core) {
  const ParkingMode mode = core.data.settings.parking;
  if (!core.data.swap.active) return;
  if (mode == ParkingMode::DISK) {
    pc::Regs set;
    // The application may have set its own int 24h since PopUp installed this one, so disk errors
    // during the swap are steered back to the resident handler.
    const pc::Far handler = core.at(HandlerOffset(HandlerSlot::CRITICAL_ERROR));
    set.ds = handler.seg;
    set.dx = handler.off;
    Dos(core.machine, 0x2524, set);
    BusyIndicatorOn(core);
    WriteSwapFile(core, SwapFile::APPLICATION);
    ReadSwapFile(core, SwapFile::FOREGROUND);
    BusyIndicatorOff(core);
  } else if (mode == ParkingMode::EXPANDED_MEMORY) {
    EmsSwap(core).ExchangeOut();
  }
}

// The end of every pop-up, also of one abandoned before the application ran.
void FinishReturn(KernelCore& core) {
  ResidentData& d = core.data;
  d.activation.dosBusyPopUp = 0;
  d.foregroundPsp = 0;
  if (d.records.mousePresent) {
    SetMouseHandler(core.machine, d.foregroundMouse);
    RestoreMouseState(core.machine, core.farOf(d.mouseState.data()));
  }
  ActivationState& a = d.activation;
  a.idlePopUp = 0;
  a.reason = 0;
  a.timerBusy = 0;
  a.settleTicks = 1;
  a.popUpActive = 0;
}

void Return(KernelCore& core) {
  ResidentData& d = core.data;
  pc::Machine& machine = core.machine;
  // The application's handler is recorded and unhooked before its image leaves; otherwise a mouse
  // event could call into memory that already holds the foreground program.
  if (d.records.mousePresent) d.appMouse = SetMouseHandler(machine, Dummy(core));
  RestoreScreenArea(core);
  MaskTimerAndKeyboard(core);
  SwapOut(core);
  InstallVectorSet(machine, d.foregroundVectors);
  UnmaskTimerAndKeyboard(core);
  // FinishReturn clears this flag and the saved PSP, so the test and both calls must come before
  // it.
  if (d.activation.dosBusyPopUp == 0) {
    pc::Regs dta;
    dta.ds = d.savedDta.seg;
    dta.dx = d.savedDta.off;
    Dos(machine, 0x1A00, dta);
    pc::Regs psp;
    psp.bx = d.foregroundPsp;
    Dos(machine, 0x5000, psp);
  }
  FinishReturn(core);
}

}  // namespace

void MaskTimerAndKeyboard(KernelCore& core) {
  pc::PortBus& ports = core.machine.ports();
  // Calls must not nest, as a second one would record the masked value. A mask of B8h, for
  // example, is saved, BBh goes to the port, and UnmaskTimerAndKeyboard writes B8h back.
  core.data.savedPicMask = ports.in(PIC_MASK_PORT);
  ports.out(PIC_MASK_PORT, uint8_t(core.data.savedPicMask | TIMER_AND_KEYBOARD));
}

void UnmaskTimerAndKeyboard(KernelCore& core) {
  core.machine.ports().out(PIC_MASK_PORT, core.data.savedPicMask);
}

void ForceTimerAndKeyboardOn(KernelCore& core) {
  pc::PortBus& ports = core.machine.ports();
  ports.out(PIC_MASK_PORT, uint8_t(ports.in(PIC_MASK_PORT) & ~TIMER_AND_KEYBOARD));
}

void PopUp(pc::Machine& machine, uint16_t kernelSegment) {
  KernelCore core(machine, kernelSegment);
  ResidentData& d = core.data;
  ActivationState& a = d.activation;
  a.popUpActive = 1;
  a.timerBusy = 0;
  a.busyWaitTicks = 0;
  machine.sti();
  if (d.records.mousePresent) {
    SaveMouseState(machine, core.farOf(d.mouseState.data()));
    d.foregroundMouse = SetMouseHandler(machine, Dummy(core));
  }
  TakeScreenFacts(core);
  if (a.dosBusyPopUp && d.settings.parking == ParkingMode::DISK) {
    // The swap files cannot be reached while DOS is busy: the user must
    // press the hot key again.
    KernelBeep(machine);
    FinishReturn(core);
    return;
  }
  if (!a.dosBusyPopUp) {
    const pc::Regs dta = Dos(machine, 0x2F00);
    d.savedDta = pc::Far{dta.es, dta.bx};
    d.foregroundPsp = Dos(machine, 0x6200).bx;
    pc::Regs psp;
    psp.bx = core.psp();
    Dos(machine, 0x5000, psp);
  }
  TakeVectorSet(machine, d.foregroundVectors);
  MaskTimerAndKeyboard(core);
  InstallVectorSet(machine, d.appVectors);
  d.replaced24 = machine.vector(0x24);
  WriteVector(machine, 0x24, core.at(HandlerOffset(HandlerSlot::CRITICAL_ERROR)));
  d.criticalErrorCode = 0;
  d.filterTarget = machine.vector(0x21);
  WriteVector(machine, 0x21, core.at(HandlerOffset(HandlerSlot::DOS_CALL_FILTER)));
  NoteForegroundMemory(core);
  try {
    SwapIn(core);
    UnmaskTimerAndKeyboard(core);
    SaveScreenArea(core);
    if (d.records.mousePresent) SetMouseHandler(machine, d.appMouse);

    pc::Process* program = machine.dos().process(core.psp());
    if (!program || !program->task) throw pc::MachineFault("the resident program has no task");
    machine.tasks().popUp(*program->task);
    // The application went back to sleep, or it removed itself and its task
    // ended into this one: either way control is back in the task it
    // interrupted.
    if (d.removed) return;
    Return(core);
  } catch (const SwapAbandoned&) {
    // A swap failed and the resident program is gone; the interrupt returns
    // into the program that started it, as it was.
  }
}

void SleepAgain(KernelCore& core) {
  ResidentData& d = core.data;
  pc::Machine& machine = core.machine;
  const pc::Regs& context = machine.tasks().currentTask().context();
  d.app = AppContext{context.ds, context.es, context.bp, context.ss, context.sp};
  TakeVectorSet(machine, d.appVectors);
  // The snapshot keeps the application's own DOS, not the filter.
  SetVectorInSet(d.appVectors, 0x21, d.filterTarget);
  RestoreShiftFlags(core);
  if (!machine.tasks().currentTask().interrupted())
    throw pc::MachineFault("the pop-up's interrupted program is gone");
  machine.tasks().returnFromPopUp();
}

}  // namespace kernel
