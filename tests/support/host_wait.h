#pragma once
// Runs a machine in virtual time while a host program (a pseudo-terminal's
// child) works in real time: the machine runs until it is idle, then the test
// waits on what the machine watches (bounded) and runs it again.

#include <poll.h>

#include <chrono>
#include <functional>
#include <vector>

#include "support/test_pc.h"

namespace support {

struct HostRun {
  bool done = false;    // the condition held
  bool exited = false;  // the boot program ended
  int exitCode = 0;
};

inline HostRun RunUntil(TestPc& pc, const std::function<bool()>& done,
                        std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  HostRun run;
  while (std::chrono::steady_clock::now() < deadline) {
    const pc::RunResult result = pc.runUntilIdle();
    if (result.stop == pc::RunStop::EXITED) {
      run.exited = true;
      run.exitCode = result.exitCode;
    }
    if ((run.done = done()) || run.exited) return run;
    std::vector<pollfd> fds;
    for (const int fd : pc.m.host().fdsToWatch()) fds.push_back(pollfd{fd, POLLIN, 0});
    ::poll(fds.data(), fds.size(), 20);
  }
  return run;
}

}  // namespace support
