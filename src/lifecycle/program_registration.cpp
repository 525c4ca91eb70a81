#include "lifecycle/program_registration.h"

#include "pc/dos/dos.h"

namespace lifecycle {

void RegisterTallypop(pc::Machine& machine, kernel::Kernel& kernel, RunCalculator run) {
  machine.dos().registerProgram(
      std::string(PROGRAM_NAME), [&machine, &kernel, run](pc::Process& process) {
        return kernel.ProgramEntry(
            process.psp, [&machine, &run](kernel::KernelEntries& entries, uint16_t dataSegment) {
              Tallypop calculator(machine, entries, dataSegment);
              return run(calculator);
            });
      });
}

}  // namespace lifecycle
