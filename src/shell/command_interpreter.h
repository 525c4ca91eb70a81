#pragma once
// The machine's command interpreter, COMMAND: an ordinary program of the
// machine that talks only through int 21h and int 10h. It shows the prompt
// "C:\>", reads a line through DOS (function 0Ah, so DOS's idle interrupt
// runs while it waits), runs a built-in command or a program by name with
// the rest of the line as its command tail (4Bh, then 4Dh for its exit code).
//
// Its own command tail: "/C command" runs that one command and ends with the
// command's exit code; "/K command" runs it, then shows the prompt. EXIT ends
// the interpreter (at the top level: the machine's run).

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/dos/process.h"
#include "pc/machine.h"
#include "shell/program_io.h"

namespace shell {

inline constexpr std::string_view COMMAND_INTERPRETER = "COMMAND";
inline constexpr std::string_view PROMPT = "C:\\>";

class CommandInterpreter {
 public:
  explicit CommandInterpreter(pc::Process& process);
  int Run();

  // What the built-in commands use.
  ProgramIo& io() { return io_; }
  void RequestExit() { exitRequested_ = true; }

  // Runs one command line.
  void Execute(std::string_view line);

 private:
  void InstallBreakHandler();
  bool CursorAtHome();
  std::string ReadLine();
  void RunProgram(const std::string& name, std::string_view tail);

  ProgramIo io_;
  bool exitRequested_ = false;
  uint8_t lastExitCode_ = 0;
};

void RegisterCommandInterpreter(pc::Machine& machine);

// Starts the command interpreter as the machine's first program; with a
// `firstCommand` (e.g. "TALLYPOP EMS") it runs that before its first prompt.
pc::Task& BootCommandInterpreter(pc::Machine& machine, std::string_view firstCommand = "");

}  // namespace shell
