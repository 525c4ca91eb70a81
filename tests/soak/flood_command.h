#pragma once
// The host command that floods the bridge, and the shell that runs it. HOST at the
// machine's prompt runs $SHELL -c LINE; the soak's program is its own $SHELL, which
// runs the flood's command line and nothing else, so keys that stray to the prompt
// can never start a real shell.
#include <string>

namespace soak {

// `kib` KiB (1 to 9999) of random bytes as base64 lines of 76 characters, then
// FloodWord(number) (number 0 to 999999) on a line of its own: the command's last.
std::string FloodCommand(int kib, int number);
std::string FloodWord(int number);

// Whether `line` is exactly a command FloodCommand makes.
bool IsFloodCommand(const std::string& line);

// As $SHELL -c `line`: runs a flood command with /bin/sh; any other line ends with
// status 1 at once (as /bin/false does), with a message on standard error.
int FloodShell(const std::string& line);

}  // namespace soak
