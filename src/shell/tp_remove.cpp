// TPREMOVE: takes the resident TALLYPOP out of memory from the prompt. It asks
// the interrupt 66h chain whether a copy answers to TALLYPOP's id, then sends
// the removal request; the resident copy prints its name and "removed from
// memory." and ends this program. Nothing resident: a line says so.
#include "protocol/resident.h"
#include "shell/machine_programs.h"
#include "shell/program_io.h"

namespace shell {

using protocol::PRESENCE_QUERY;
using protocol::REMOVAL_REQUEST;
using protocol::RESIDENT_SERVICE;

int TpRemoveMain(pc::Process& process) {
  ProgramIo io(*process.machine, process.psp, 0x100, 0x100);
  pc::Machine& machine = io.machine();
  const pc::Regs vector = io.dos(uint16_t(0x3500 | RESIDENT_SERVICE));
  pc::Regs query;
  query.ax = PRESENCE_QUERY;
  query.bx = protocol::TALLYPOP_ID;
  if (vector.es != 0) machine.int86(RESIDENT_SERVICE, query);
  if (vector.es == 0 || !query.carry()) {
    io.printLine("TPREMOVE: TALLYPOP is not resident");
    return 1;
  }
  pc::Regs request;
  request.ax = REMOVAL_REQUEST;
  request.bx = REMOVAL_REQUEST;
  machine.int86(RESIDENT_SERVICE, request);
  // A resident copy ends this program inside the request; it came back.
  io.printLine("TPREMOVE: TALLYPOP did not leave memory");
  return 1;
}

}  // namespace shell
