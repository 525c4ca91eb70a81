#include "kernel/resident_service.h"
#include "kernel/dos_call.h"

#include "kernel/disk_swap.h"
#include "kernel/ems_swap.h"
#include "kernel/mouse_handler.h"
#include "kernel/vector_set.h"
#include "pc/dos/dos.h"
#include "pc/dos/psp.h"
#include "pc/machine_fault.h"
#include "protocol/resident.h"

namespace kernel {

namespace {

void Print(KernelCore& core, const char* text) {
  pc::Regs print;
  const pc::Far at = core.farOf(text);
  print.ds = at.seg;
  print.dx = at.off;
  Dos(core.machine, 0x0900, print);
}

}  // namespace

void ResidentService(KernelCore& core, pc::Regs& regs) {
  core.machine.sti();
  if (regs.ax == protocol::PRESENCE_QUERY && regs.bx == core.data.settings.residentId) {
    regs.setCarry(true);
    return;
  }
  if (regs.ax == protocol::REMOVAL_REQUEST && regs.bx == protocol::REMOVAL_REQUEST)
    RemoveByRequest(core);
  const pc::Far previous = core.data.records.savedVector66;
  if (previous.seg == 0) {
    regs.setCarry(false);
    return;
  }
  core.machine.callInterrupt(previous, regs);
}

void ReleaseProgramMemory(KernelCore& core) {
  pc::Machine& machine = core.machine;
  const uint16_t psp = core.psp();
  pc::Regs environment;
  environment.es = machine.memory().read16(pc::Far{psp, pc::PSP_ENVIRONMENT});
  Dos(machine, 0x4900, environment);
  pc::Regs block;
  block.es = psp;
  Dos(machine, 0x4900, block);
}

void RemoveByRequest(KernelCore& core) {
  ResidentData& d = core.data;
  pc::Machine& machine = core.machine;
  d.removalByRequest = 1;
  if (d.records.mousePresent) SetMouseHandler(machine, d.records.startMouseHandler);
  if (d.settings.parking == ParkingMode::DISK && d.swap.active) {
    InstallVectorSet(machine, d.records.startVectorSet);
    DeleteSwapFiles(core);
  } else if (d.settings.parking == ParkingMode::EXPANDED_MEMORY && d.swap.active) {
    EmsSwap(core).Release();
    InstallVectorSet(machine, d.records.startVectorSet);
  } else {
    InstallVectorSet(machine, d.records.startVectorSet);
  }
  // The texts are printed before the memory that holds them is given back.
  Print(core, d.settings.residentName.data());
  Print(core, d.removedText.data());
  const uint16_t psp = core.psp();
  ReleaseProgramMemory(core);
  // The sleeping program's task waits inside its stay-resident call for a
  // pop-up that will never come: it goes for good.
  if (pc::Process* program = machine.dos().process(psp); program && program->task)
    machine.tasks().destroyTask(*program->task);
  Dos(machine, 0x4C00);
  throw pc::MachineFault("the requesting program did not end after the removal");
}

namespace {

void DeleteIfParkedOnDisk(KernelCore core) {
  if (core.data.settings.parking != ParkingMode::DISK || !core.data.swap.active) return;
  DeleteSwapFiles(core);
  core.data.swap.active = false;
}

}  // namespace

void DeleteSleepingSwapFiles(pc::Machine& machine) {
  // A copy that is popped up is the current process, and its int 66h is out
  // of the live vectors until it returns.
  if (const uint16_t psp = machine.dos().currentPsp(); psp != 0) {
    const KernelCore current(machine, uint16_t(psp + pc::PSP_PARAGRAPHS));
    if (current.data.records.psp == psp && current.data.activation.popUpActive != 0)
      DeleteIfParkedOnDisk(current);
  }
  constexpr int MOST_COPIES = 16;  // a damaged chain ends the walk
  pc::Far at = machine.vector(protocol::RESIDENT_SERVICE);
  for (int copy = 0; copy < MOST_COPIES && at.seg != 0; ++copy) {
    if (at.off != HandlerOffset(HandlerSlot::RESIDENT_SERVICE)) return;
    const KernelCore core(machine, at.seg);
    DeleteIfParkedOnDisk(core);
    at = core.data.records.savedVector66;
  }
}

}  // namespace kernel
