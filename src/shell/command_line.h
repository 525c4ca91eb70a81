#pragma once
// A typed command line split as the interpreter reads it: the command word,
// and the tail after it exactly as typed (its leading blank included), which
// is what a program finds in its PSP.

#include <string>
#include <string_view>

namespace shell {

struct CommandLine {
  std::string word;  // upper case; empty for a blank line
  std::string tail;  // the rest of the line, as typed
};

CommandLine SplitCommandLine(std::string_view line);

// The tail's argument text: the tail without its leading separators.
std::string ArgumentText(std::string_view tail);

// "/C command" or "/K command" in an interpreter's own tail: the one command to
// run, and whether the interpreter ends after it.
struct StartCommand {
  std::string command;
  bool endAfter = false;
};
StartCommand ParseStartTail(std::string_view tail);

}  // namespace shell
