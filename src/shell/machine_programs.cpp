/*
 * Pairs each program's name with its entry function in a constant table, then registers the
 * command interpreter and every table entry with the machine's DOS, so that they can be started by
 * name.
 */
#include "shell/machine_programs.h"

#include <array>
#include <string>

#include "pc/dos/dos.h"
#include "protocol/resident.h"
#include "shell/command_interpreter.h"

namespace shell {

namespace {
constexpr std::array<MachineProgram, 6> PROGRAMS{{
    {"GFXDEMO", GfxDemoMain},
    {"DOSBUSY", DosBusyMain},
    {"EMSHOLD", EmsHoldMain},
    {"HOOKVEC", HookVecMain},
    {"CLOCK", ClockMain},
    {protocol::REMOVER_NAME, TpRemoveMain},
}};
}  // namespace

void RegisterMachinePrograms(pc::Machine& machine) {
  RegisterCommandInterpreter(machine);
  for (const MachineProgram& program : PROGRAMS)
    machine.dos().registerProgram(std::string(program.name), program.main);
}

}  // namespace shell
