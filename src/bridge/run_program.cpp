#include "bridge/run_program.h"

#include "pc/dos/exec_block.h"
#include "pc/machine.h"
#include "pc/regs.h"

namespace bridge {

bool RunProgram(pc::Process& process, const std::string& name, const std::string& tail) {
  pc::Machine& machine = *process.machine;
  // The request goes in the caller's own block after the PSP.
  pc::Regs r = pc::PrepareExec(machine.memory(), process.psp, pc::ExecLayout{}, name, tail);
  machine.int86(0x21, r);
  return !r.carry();
}

}  // namespace bridge
