/*
 * Registers a start function under the program's name; each start builds a kernel and, through its
 * entry, a calculator on the stack, whose exit code goes back to DOS.
 */
#include "lifecycle/program_registration.h"

#include "pc/dos/dos.h"

namespace lifecycle {

void RegisterTallypop(pc::Machine& machine, RunCalculator run) {
  // `run` is copied because the registered function is called after this one has returned.
  machine.dos().registerProgram(std::string(PROGRAM_NAME), [&machine, run](pc::Process& process) {
    kernel::Kernel kernel(machine);
    return kernel.ProgramEntry(
        process.psp, [&machine, &run](kernel::KernelEntries& entries, uint16_t dataSegment) {
          Tallypop calculator(machine, entries, dataSegment);
          return run(calculator);
        });
  });
}

void RegisterTallypop(pc::Machine& machine, const ProgramSettings& settings) {
  RegisterTallypop(machine, [settings](Tallypop& calculator) {
    calculator.Use(settings);
    return calculator.Run();
  });
}

}  // namespace lifecycle
