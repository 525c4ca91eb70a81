// GoToSleep and RemoveFromMemory: the application's two ways out of a pop-up.
#include "kernel/disk_swap.h"
#include "kernel/ems_swap.h"
#include "kernel/kernel.h"
#include "kernel/mouse_handler.h"
#include "kernel/popup.h"
#include "kernel/resident_service.h"
#include "kernel/screen_area.h"
#include "kernel/vector_set.h"
#include "pc/machine_fault.h"

namespace kernel {

// The key and mask passed in count only while nothing is installed; later calls ignore them and
// just sleep again. All three variables are written after the wake, so a failed Install changes
// the status alone.
void Kernel::GoToSleep(int16_t& keyOrMode, int16_t& maskOrReason, int16_t& status) {
  ResidentData& d = data();
  if (!d.settings.installed) {
    if (!Install(keyOrMode, maskOrReason)) {
      status = STATUS_NOT_INSTALLED;
      return;
    }
  } else {
    KernelCore k = core();
    SleepAgain(k);
  }
  // Woken: the pop-up reports over what and why.
  keyOrMode = int16_t(d.screen.mode);
  maskOrReason = int16_t(d.activation.reason);
  status = int16_t(d.activation.dosBusyPopUp);
}

void Kernel::RemoveFromMemory(int16_t& status) {
  ResidentData& d = data();
  // Refused while the pop-up interrupted a busy DOS, or when the foreground program's PSP lies
  // above this one.
  if (d.activation.dosBusyPopUp || d.foregroundPsp > psp_) {
    status = STATUS_REMOVE_REFUSED;
    return;
  }
  KernelCore k = core();
  if (d.records.mousePresent) SetMouseHandler(machine_, d.records.startMouseHandler);
  RestoreScreenArea(k);
  if (d.settings.parking == ParkingMode::DISK && d.swap.active) {
    MaskTimerAndKeyboard(k);
    // The foreground image returns before the vectors do, with timer and keyboard masked across
    // both steps, so neither meets a half-restored machine.
    ReadSwapFile(k, SwapFile::FOREGROUND);
    InstallVectorSet(machine_, d.records.startVectorSet);
    UnmaskTimerAndKeyboard(k);
    DeleteSwapFiles(k);
  } else if (d.settings.parking == ParkingMode::EXPANDED_MEMORY && d.swap.active) {
    MaskTimerAndKeyboard(k);
    EmsSwap ems(k);
    ems.ExchangeOut();
    // Only now may the pages go: until the exchange is done they hold the interrupted program's
    // memory.
    ems.Release();
    InstallVectorSet(machine_, d.records.startVectorSet);
    UnmaskTimerAndKeyboard(k);
  } else {
    InstallVectorSet(machine_, d.records.startVectorSet);
  }
  d.removed = 1;
  ReleaseProgramMemory(k);
  pc::Regs end;
  end.ax = 0x4C00;
  machine_.int86(0x21, end);
  // Function 4Ch does not return, so arriving here is a fault of the machine.
  throw pc::MachineFault("the resident program did not end at its removal");
}

}  // namespace kernel
