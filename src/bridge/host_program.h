#pragma once
// Host programs as programs of the machine: a host command runs in a
// pseudo-terminal as the machine's foreground program. Its screen is the
// machine's active text page, its keys come from the BIOS (int 16h), and a
// resident program pops up over it as over any other. While another program
// has the machine (a pop-up), what the command writes waits in its
// pseudo-terminal. The program ends with the command's exit status.

#include <cstddef>
#include <string>
#include <vector>

#include "pc/dos/process.h"
#include "pc/host_layer.h"
#include "pc/machine.h"

namespace bridge {

class ResidentSocket;

// The most the bridge reads from the command before it lets the machine go on
// (ticks, the terminal, the screen) and reads again: the largest piece of output
// its screen is fed at once.
constexpr size_t BRIDGE_READ_BYTES = 256 * 1024;

struct HostCommand {
  std::vector<std::string> argv;
  std::vector<std::string> env;  // "NAME=value" added to the command's environment
  // A program of the machine run first (e.g. "TALLYPOP" with " EMS"), as the
  // command interpreter would run it; empty for none.
  std::string firstProgram;
  std::string firstTail;
  // The resident machine's service, answered while the command runs; null for none.
  ResidentSocket* resident = nullptr;
  // The terminal the command has whole, at its size, with the machine's page
  // mirroring its centre; null (or no size told yet) for the text page's size.
  pc::HostLayer* layer = nullptr;
};

int RunHostCommand(pc::Process& process, const HostCommand& command);

// HOST [command line]: the user's $SHELL (else /bin/sh), or that shell
// running the command line given.
int HostMain(pc::Process& process, const std::vector<std::string>& env,
             ResidentSocket* resident = nullptr, pc::HostLayer* layer = nullptr);

// Registers HOST with the machine's DOS; `env` goes to every command it starts,
// and `resident` (if any) is answered while it runs.
void RegisterHostProgram(pc::Machine& machine, std::vector<std::string> env = {},
                         ResidentSocket* resident = nullptr, pc::HostLayer* layer = nullptr);

}  // namespace bridge
