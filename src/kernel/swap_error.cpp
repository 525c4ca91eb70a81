#include "kernel/swap_error.h"
#include "kernel/dos_call.h"

#include <string_view>

#include "kernel/resident_service.h"
#include "kernel/vector_set.h"
#include "pc/machine_fault.h"

namespace kernel {

namespace {

constexpr std::string_view MESSAGE =
    "Error during swap with expanded memory or disk file.\r\n"
    "Attempting to terminate process.\a\r\n";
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
  for (const char c : MESSAGE) Video(machine, uint16_t(0x0E00 | uint8_t(c)));
  if (core.data.activation.dosBusyPopUp == 0) {
    InstallVectorSet(machine, core.data.records.startVectorSet);
    ReleaseProgramMemory(core);
    Dos(machine, 0x4C00);
  } else {
    // DOS still runs the interrupted program: it ends through the
    // terminate call at the start of the resident program's PSP.
    pc::Regs end;
    machine.int86(0x20, end);
  }
  throw pc::MachineFault("the process did not end after a failed swap");
}

}  // namespace kernel
