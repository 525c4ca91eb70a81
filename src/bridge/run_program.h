#pragma once
// Runs a program of the machine from a host program's task, as a command
// interpreter would: load and execute by name with a command tail, the call
// built in the caller's own memory block after its PSP.

#include <string>

#include "pc/dos/process.h"

namespace bridge {

// False when DOS cannot run it.
bool RunProgram(pc::Process& process, const std::string& name, const std::string& tail);

}  // namespace bridge
