#include "kernel/swap_error.h"
#include "kernel/dos_call.h"

#include <string>
#include <string_view>

#include "kernel/foreground_memory.h"
#include "kernel/mouse_handler.h"
#include "kernel/popup.h"
#include "kernel/resident_service.h"
#include "kernel/vector_set.h"
#include "pc/machine_fault.h"

namespace kernel {

namespace {

constexpr std::string_view FAILURE = "Error during swap with expanded memory or disk file.";
constexpr std::string_view ENDING = "\r\nAttempting to terminate process.\a\r\n";
constexpr uint8_t MESSAGE_ROW = 23;

void Video(pc::Machine& machine, uint16_t ax, pc::Regs regs = {}) {
  regs.ax = ax;
  machine.int86(0x10, regs);
}

}  // namespace

void FatalSwapError(KernelCore& core) {
  pc::Machine& machine = core.machine;
  ResidentData& d = core.data;
  Video(machine, 0x0003);
  pc::Regs cursor;
  cursor.dx = uint16_t(MESSAGE_ROW << 8);
  Video(machine, 0x0200, cursor);
  for (const std::string_view part : {FAILURE, ENDING})
    for (const char c : part) Video(machine, uint16_t(0x0E00 | uint8_t(c)));
  ForceTimerAndKeyboardOn(core);
  // Over a pop-up the memory above the resident part is the interrupted
  // program's and DOS's chain runs through it: it must be sound for the
  // program that goes on. When nothing sound can be put back, the machine
  // cannot go on: it stops, and its host reports the failure.
  const bool poppedUp = d.activation.dosBusyPopUp != 0 || d.foregroundPsp != 0;
  if (poppedUp && !RestoreForegroundMemory(core)) {
    machine.host().reportFailure(std::string(FAILURE));
    machine.host().requestStop();
  }
  if (d.records.mousePresent && poppedUp) SetMouseHandler(machine, d.records.startMouseHandler);
  if (d.activation.dosBusyPopUp != 0) {
    // DOS still runs the interrupted program: it ends through the
    // terminate call at the start of the resident program's PSP. The
    // vectors go back first: the calculator's own set refuses every DOS call
    // of a busy pop-up, so the program that goes on (the command line) would
    // find DOS refusing it for good. The memory stays with DOS busy.
    InstallVectorSet(machine, d.records.startVectorSet);
    pc::Regs end;
    machine.int86(0x20, end);
    throw pc::MachineFault("the interrupted program did not end after a failed swap");
  }
  InstallVectorSet(machine, d.records.startVectorSet);
  // Over a pop-up the resident program is the current process: DOS ends it
  // and the programs started after the one that started it, which goes on.
  d.removed = poppedUp ? 1 : 0;
  ReleaseProgramMemory(core);
  Dos(machine, 0x4C00);
  // DOS went on in this task, the program that started the resident one,
  // where the pop-up interrupted it.
  if (poppedUp) throw SwapAbandoned{};
  throw pc::MachineFault("the process did not end after a failed swap");
}

}  // namespace kernel
