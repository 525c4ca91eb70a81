#pragma once
// What a resident machine answers when its socket is asked
// (bridge/resident_request.h). The answers are found in the task of the
// bridge that serves the socket, a program of the machine, the way the
// machine's own programs find them: the presence query of interrupt 66h,
// TPREMOVE for a removal (the resident copy ends the program that asks, and
// that must not be the bridge), and TALLYPOP itself for an installation,
// started by the bridge as by a command interpreter.

#include <string>

#include "bridge/resident_request.h"
#include "pc/dos/process.h"

namespace bridge {

struct ResidentAnswer {
  std::string text;            // the answer's lines
  bool screenChanged = false;  // a program wrote on the machine's screen
};

ResidentAnswer AnswerResidentRequest(pc::Process& bridge, const ResidentRequest& request);

}  // namespace bridge
