#include "kernel/swap_error.h"
#include "kernel/dos_call.h"

#include <string>
#include <string_view>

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
  Video(machine, 0x0003);
  pc::Regs cursor;
  cursor.dx = uint16_t(MESSAGE_ROW << 8);
  Video(machine, 0x0200, cursor);
  for (const std::string_view part : {FAILURE, ENDING})
    for (const char c : part) Video(machine, uint16_t(0x0E00 | uint8_t(c)));
  // The process ends with exit code 0 as DOS sees it; the host still reports
  // the failure.
  machine.reportFailure(std::string(FAILURE));
  ForceTimerAndKeyboardOn(core);
  if (core.data.activation.dosBusyPopUp == 0) {
    InstallVectorSet(machine, core.data.records.startVectorSet);
    ReleaseProgramMemory(core);
    Dos(machine, 0x4C00);
  } else {
    // DOS still runs the interrupted program: it ends through the
    // terminate call at the start of the resident program's PSP. The
    // vectors go back first: the calculator's own set refuses every DOS call
    // of a busy pop-up, so the program that goes on (the command line) would
    // find DOS refusing it for good. The memory stays with DOS busy.
    InstallVectorSet(machine, core.data.records.startVectorSet);
    pc::Regs end;
    machine.int86(0x20, end);
  }
  throw pc::MachineFault("the process did not end after a failed swap");
}

}  // namespace kernel
