#include "bridge/resident_answers.h"

#include <array>

#include "bridge/run_program.h"
#include "pc/bios/text_page.h"
#include "pc/machine.h"
#include "pc/regs.h"
#include "protocol/resident.h"

namespace bridge {
namespace {

constexpr std::array<std::string_view, 3> PARKING_OPTIONS = {"EMS", "DISK", "DOS"};

// Whether a resident TALLYPOP answers the interrupt 66h presence query.
bool TallypopResident(pc::Machine& machine) {
  if (machine.vector(protocol::RESIDENT_SERVICE).seg == 0) return false;
  pc::Regs query;
  query.ax = protocol::PRESENCE_QUERY;
  query.bx = protocol::TALLYPOP_ID;
  machine.int86(protocol::RESIDENT_SERVICE, query);
  return query.carry();
}

// TALLYPOP started with the parking option: the word says whether it stays,
// the lines it left on the screen follow (its start-up blanks the screen
// before it writes them).
std::string Install(pc::Process& bridge, const std::string& option) {
  pc::Machine& machine = *bridge.machine;
  const bool ran = RunProgram(bridge, std::string(protocol::TALLYPOP_NAME), " " + option);
  std::string text(ran && TallypopResident(machine) ? ANSWER_LOADED : ANSWER_FAILED);
  if (std::string lines = pc::ActivePageText(machine.memory()); !lines.empty()) {
    lines.pop_back();  // the last line end
    text += "\n" + lines;
  }
  return text;
}

}  // namespace

ResidentAnswer AnswerResidentRequest(pc::Process& bridge, const ResidentRequest& request) {
  pc::Machine& machine = *bridge.machine;
  const bool resident = TallypopResident(machine);
  if (request.word == ASK_PRESENT)
    return {std::string(resident ? ANSWER_INSTALLED : ANSWER_ABSENT), false};
  if (request.word == ASK_REMOVE) {
    if (!resident) return {std::string(ANSWER_ABSENT), false};
    RunProgram(bridge, std::string(protocol::REMOVER_NAME), "");
    return {std::string(TallypopResident(machine) ? ANSWER_KEPT : ANSWER_REMOVED), true};
  }
  if (request.word == ASK_INSTALL) {
    bool known = false;
    for (const std::string_view option : PARKING_OPTIONS) known |= request.argument == option;
    if (!known) return {std::string(ANSWER_UNKNOWN), false};
    if (resident) return {std::string(ANSWER_INSTALLED), false};
    return {Install(bridge, request.argument), true};
  }
  return {std::string(ANSWER_UNKNOWN), false};
}

}  // namespace bridge
