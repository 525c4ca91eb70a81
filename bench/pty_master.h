#pragma once
// The user's side of a pseudo-terminal: the benchmark reads what the program on the
// slave side writes and sends it keys. A terminal that the other side hung up ends
// every wait at once instead of spinning on it until the deadline.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

class PtyMaster {
 public:
  // With `answerProbe`, the device attributes request is answered as a terminal would.
  explicit PtyMaster(bool answerProbe) : answerProbe_(answerProbe) {}
  ~PtyMaster() { hangUp(); }

  PtyMaster(const PtyMaster&) = delete;
  PtyMaster& operator=(const PtyMaster&) = delete;

  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n <= 0) throw std::runtime_error("cannot write to the pseudo-terminal");
      bytes.remove_prefix(size_t(n));
    }
  }

  // Appends what the program wrote within timeoutMs; false when nothing came or the
  // program has closed its terminal.
  bool receive(std::string& into, int timeoutMs) {
    if (hungUp_) return false;
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    if (!(p.revents & POLLIN)) {
      hungUp_ = (p.revents & (POLLHUP | POLLERR)) != 0;
      return false;
    }
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) {
      hungUp_ = true;
      return false;
    }
    const size_t from = into.size() > 2 ? into.size() - 2 : 0;
    into.append(buffer, size_t(n));
    if (answerProbe_ && into.find("\x1b[c", from) != std::string::npos) send("\x1b[?62;22c");
    return true;
  }

  // Reads until the output holds `text` (true), or timeoutMs pass without it, or the
  // program closed its terminal.
  bool receiveUntil(std::string& into, std::string_view text, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (into.find(text) == std::string::npos) {
      const auto left = MsBetween(Clock::now(), deadline);
      if (left <= 0 || hungUp_) return false;
      receive(into, int(left) + 1);
    }
    return true;
  }

  // Reads until the program has been quiet for quietMs (at most limitMs in all);
  // the number of bytes read.
  size_t drain(int quietMs, int limitMs = 10000) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    std::string bytes;
    while (Clock::now() < deadline && receive(bytes, quietMs)) {
    }
    return bytes.size();
  }

  // Whether the program closed its terminal.
  bool hungUp() const { return hungUp_; }
  // The master side, for a wait on several terminals at once.
  int fd() const { return master_; }

 protected:
  // Closes the terminal, as a user closing the window would.
  void hangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  int master_ = -1;

 private:
  bool answerProbe_ = true;
  bool hungUp_ = false;
};

}  // namespace bench
