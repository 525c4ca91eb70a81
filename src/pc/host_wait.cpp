/*
 * Pairs each host descriptor with the task it wakes; the queries look only at the task now halted
 * for input.
 */
#include "pc/host_wait.h"

#include <poll.h>

#include <algorithm>

namespace pc {

void HostWait::watchFd(int fd, const Task& task) {
  // Keeps one entry per descriptor: watching it again moves it to the new task.
  unwatchFd(fd);
  watched_.push_back({fd, &task});
}

void HostWait::unwatchFd(int fd) {
  std::erase_if(watched_, [fd](const WatchedFd& w) { return w.fd == fd; });
}

std::vector<int> HostWait::fdsToWatch() const {
  std::vector<int> fds;
  if (!waiting_) return fds;
  for (const WatchedFd& w : watched_)
    if (w.task == waiting_) fds.push_back(w.fd);
  return fds;
}

bool HostWait::watching() const {
  return waiting_ && std::any_of(watched_.begin(), watched_.end(),
                                 [this](const WatchedFd& w) { return w.task == waiting_; });
}

bool HostWait::fdReady(int timeoutMs) const {
  std::vector<pollfd> polls;
  for (const int fd : fdsToWatch()) polls.push_back(pollfd{fd, POLLIN, 0});
  if (polls.empty()) return false;
  // Hang-ups and errors count as ready too; a failed poll (-1) counts as not ready.
  return ::poll(polls.data(), polls.size(), timeoutMs) > 0;
}

}  // namespace pc
