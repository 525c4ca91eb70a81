#pragma once
// The host's side of the machine's waiting: the host's event loop (the
// console), the host descriptors that wake a task halted for input, the
// host's request to stop, and the failure a program wants the host to report.
// The machine owns one (Machine::host()) and tells it which task waits.

#include <cstdint>
#include <string>
#include <vector>

#include "pc/host_events.h"
#include "pc/task.h"

namespace pc {

class HostWait {
 public:
  void setEvents(HostEvents* events) { events_ = events; }
  HostEvents* events() const { return events_; }

  // A host file descriptor (a pseudo-terminal, a socket) that wakes `task`
  // when it halts for input and the descriptor becomes readable. While
  // another task runs or waits (a pop-up over it), the descriptor is not
  // watched, so what arrives there waits.
  void watchFd(int fd, const Task& task);
  void unwatchFd(int fd);
  // The watched descriptors of the task now halted for input, for the host's wait.
  std::vector<int> fdsToWatch() const;
  bool watching() const;
  // A watching program whose news do not all come on a descriptor (a child's
  // end, without a pidfd) asks to be woken now and then while it waits.
  void lookPeriodically(bool on) { periodicLooks_ += on ? 1 : -1; }
  bool looksPeriodically() const { return periodicLooks_ > 0; }
  // Whether one of them is readable within timeoutMs (0: now).
  bool fdReady(int timeoutMs) const;
  // Set by the machine: the task halted for input, nullptr while none is.
  void setWaitingForInput(const Task* task) { waiting_ = task; }

  // A host-side request to stop the machine's run at its next wait (the
  // terminal gone, a signal).
  void requestStop() { stopRequested_ = true; }
  bool stopRequested() const { return stopRequested_; }
  void clearStopRequest() { stopRequested_ = false; }

  // A failure a program of the machine wants its host to report, whatever exit
  // code DOS passes on for it; the first report is kept.
  void reportFailure(std::string message) {
    if (failure_.empty()) failure_ = std::move(message);
  }
  const std::string& reportedFailure() const { return failure_; }

 private:
  struct WatchedFd {
    int fd = -1;
    const Task* task = nullptr;
  };
  HostEvents* events_ = nullptr;
  std::vector<WatchedFd> watched_;
  const Task* waiting_ = nullptr;
  bool stopRequested_ = false;
  int periodicLooks_ = 0;
  std::string failure_;
};

}  // namespace pc
