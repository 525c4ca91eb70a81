/*
 * Builds the flood's command line and, run as the soak's shell, hands a line to /bin/sh only if it
 * has that same shape.
 */
#include "soak/flood_command.h"

#include <unistd.h>

#include <cstdio>
#include <regex>

namespace soak {

std::string FloodWord(int number) {
  return "FLOOD" + std::to_string(number);
}

std::string FloodCommand(int kib, int number) {
  return "head -c " + std::to_string(kib) + "k /dev/urandom | base64 -w 76; echo " +
         FloodWord(number);
}

bool IsFloodCommand(const std::string& line) {
  // Digits only where the numbers go: nothing else reaches the shell.
  static const std::regex flood(
      R"(head -c [0-9]{1,4}k /dev/urandom \| base64 -w 76; echo FLOOD[0-9]{1,6})");
  return std::regex_match(line, flood);
}

int FloodShell(const std::string& line) {
  if (!IsFloodCommand(line)) {
    std::fprintf(stderr, "tallypop_soak: refused to run '%s'\n", line.c_str());
    return 1;
  }
  // On success execl replaces this process, so the lines below run only when /bin/sh could not be
  // started.
  execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
  std::perror("tallypop_soak: /bin/sh");
  return 127;
}

}  // namespace soak
