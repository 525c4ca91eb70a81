#pragma once
// The machine's own programs, found by name from the prompt. Each one checks
// the state it set up when it gets control back and reports a mismatch (exit
// code 1), so that a program that interrupts it (a resident pop-up) can be
// seen to leave it as it was.
//
//   COMMAND   the command interpreter (command_interpreter.h)
//   GFXDEMO   draws in graphics mode 13h until a key; checks the picture
//   DOSBUSY   sits inside a DOS call for a few seconds (a slow disk)
//   EMSHOLD   holds four expanded-memory pages mapped until a key; checks them
//   HOOKVEC   hooks vectors 08h, 09h, 1Ch, 28h until a key, then restores them
//   CLOCK     draws a clock and a tick counter until a key (or for N seconds)
//   TPREMOVE  takes the resident TALLYPOP out of memory (interrupt 66h)

#include <string_view>

#include "pc/dos/process.h"
#include "pc/machine.h"

namespace shell {

struct MachineProgram {
  std::string_view name;
  int (*main)(pc::Process& process);
};

int GfxDemoMain(pc::Process& process);
int DosBusyMain(pc::Process& process);
int EmsHoldMain(pc::Process& process);
int HookVecMain(pc::Process& process);
int ClockMain(pc::Process& process);
int TpRemoveMain(pc::Process& process);

// Registers the command interpreter and the programs above with the machine's DOS.
void RegisterMachinePrograms(pc::Machine& machine);

}  // namespace shell
