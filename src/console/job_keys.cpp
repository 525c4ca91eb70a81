#include "console/job_keys.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "console/scan_codes.h"

namespace console {
namespace {

constexpr uint8_t C_MAKE = 0x2E;
constexpr uint8_t Z_MAKE = 0x2C;

// The parent of `pid`, from the fourth field of /proc/PID/stat (after the command
// name in parentheses, which may itself hold blanks and parentheses); 0 if unknown.
pid_t ParentOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  char state = 0;
  long parent = 0;
  if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &parent) != 2) return 0;
  return pid_t(parent);
}

}  // namespace

JobKey JobKeyWatch::watch(const InputEvent& event) {
  JobKey found = JobKey::NONE;
  if (event.kind != InputEvent::Kind::KEYS) return found;
  // The whole event is followed, so that the Ctrl released after the letter is seen.
  for (int i = 0; i < event.codeCount; ++i) {
    const bool extended = event.codes[i] == EXTENDED_PREFIX && i + 1 < event.codeCount;
    if (extended) ++i;
    const uint8_t code = event.codes[i];
    const bool pressed = (code & BREAK_BIT) == 0;
    const uint8_t make = uint8_t(code & ~BREAK_BIT);
    if (make == key::LEFT_CTRL.code) {
      (extended ? rightCtrl_ : leftCtrl_) = pressed;
    } else if (make == key::LEFT_ALT.code) {
      (extended ? rightAlt_ : leftAlt_) = pressed;
    } else if (pressed && !extended && found == JobKey::NONE && (leftCtrl_ || rightCtrl_) &&
               !leftAlt_ && !rightAlt_) {
      if (make == C_MAKE) found = JobKey::INTERRUPT;
      if (make == Z_MAKE) found = JobKey::SUSPEND;
    }
  }
  return found;
}

bool SuspendCanReturn() {
  const pid_t group = getpgrp();
  const pid_t session = getsid(0);
  for (pid_t pid = getppid(); pid > 1; pid = ParentOf(pid)) {
    const pid_t theirs = getpgid(pid);
    if (theirs < 0) return false;
    if (theirs != group) return getsid(pid) == session;
  }
  return false;
}

void SuspendProcessGroup() {
  kill(0, SIGTSTP);
}

}  // namespace console
