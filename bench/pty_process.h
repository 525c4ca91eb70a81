#pragma once
// A real program on a pseudo-terminal of 80 x 25, the benchmark playing the user's
// terminal on the master side: what it writes, what it is sent, and the kernel's
// own account of the CPU it used and how often it was woken.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The calculator built beside this benchmark: $TALLYPOP_BIN, or ../tallypop.
inline std::string TallypopPath() {
  if (const char* env = std::getenv("TALLYPOP_BIN")) return env;
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tallypop")
      .string();
}

// The data files built beside the calculator: $TALLYPOP_DATA_DIR, or ../data.
inline std::filesystem::path DataDirectory() {
  if (const char* env = std::getenv("TALLYPOP_DATA_DIR")) return env;
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "data";
}

// What the scheduler counted for every thread of a process.
struct CpuCounters {
  double cpuNs = 0;    // time on a CPU
  double wakeUps = 0;  // times it was put on a CPU
  double writes = 0;   // write system calls
  bool valid = false;  // false once the process is gone
};

inline CpuCounters ReadCounters(pid_t pid) {
  CpuCounters total;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* tasks = opendir(dir.c_str());
  if (!tasks) return total;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream in(dir + "/" + entry->d_name + "/schedstat");
    double onCpu = 0, waiting = 0, slices = 0;
    if (in >> onCpu >> waiting >> slices) {
      total.cpuNs += onCpu;
      total.wakeUps += slices;
      total.valid = true;
    }
  }
  closedir(tasks);
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  for (std::string key; io >> key;) {
    double value = 0;
    io >> value;
    if (key == "syscw:") total.writes = value;
  }
  return total;
}

struct PtyOptions {
  std::string directory;    // the working directory; empty keeps the benchmark's
  bool raw = false;         // the terminal in raw mode before exec (for cat)
  bool answerProbe = true;  // answer the device attributes request as a terminal would
};

class PtyProcess {
 public:
  PtyProcess(const std::vector<std::string>& argv, const PtyOptions& options)
      : answerProbe_(options.answerProbe) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    started_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
      if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
      if (options.raw) {
        termios mode{};
        tcgetattr(STDIN_FILENO, &mode);
        cfmakeraw(&mode);
        tcsetattr(STDIN_FILENO, TCSANOW, &mode);
      }
      setenv("TERM", "xterm-256color", 1);
      unsetenv("COLORTERM");
      std::vector<char*> args;
      for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
  }

  ~PtyProcess() {
    // Asked to end first, as a closing terminal would; killed when it does not.
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGTERM);
      if (!reap(2000)) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
    if (master_ >= 0) close(master_);
  }

  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  pid_t pid() const { return pid_; }
  Clock::time_point started() const { return started_; }
  CpuCounters counters() const { return ReadCounters(pid_); }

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
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN)) return false;
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    const size_t from = into.size() > 2 ? into.size() - 2 : 0;
    into.append(buffer, size_t(n));
    // A terminal answers the primary device attributes request.
    if (answerProbe_ && into.find("\x1b[c", from) != std::string::npos) send("\x1b[?62;22c");
    return true;
  }

  // Reads until the output holds `text` (true) or timeoutMs pass without it.
  bool receiveUntil(std::string& into, std::string_view text, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (into.find(text) == std::string::npos) {
      const auto left = MsBetween(Clock::now(), deadline);
      if (left <= 0) return false;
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

  // Waits up to timeoutMs for the program to end; its resource usage when it did.
  std::optional<rusage> reap(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string ignored;
    while (Clock::now() < deadline) {
      int status = 0;
      rusage usage{};
      if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
        reaped_ = true;
        return usage;
      }
      receive(ignored, 10);  // keep the terminal read so the program never blocks
      ignored.clear();
    }
    return std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool answerProbe_ = true;
  bool reaped_ = false;
  Clock::time_point started_;
};

// The calculator's window: its last stage draws the right block ("Float"), then the
// opened window pauses 8 ticks (0.44 s) before the display and status line show.
inline constexpr std::string_view WINDOW_LAST_STAGE = "Float";
inline constexpr int WINDOW_QUIET_MS = 1000;
// The opening's own pauses: 45 + 4 x 3 + 5 ticks of 54.9 ms.
inline constexpr double WINDOW_PAUSES_MS = 62 * 65536.0 / 1193182.0 * 1000.0;

// Reads until the window is complete and quiet; when its last output came, or
// nothing when the window did not open.
inline std::optional<Clock::time_point> WaitForWindow(PtyProcess& program, std::string& output) {
  if (!program.receiveUntil(output, WINDOW_LAST_STAGE, 30000)) return std::nullopt;
  auto last = Clock::now();
  for (std::string more; program.receive(more, WINDOW_QUIET_MS); more.clear()) last = Clock::now();
  return last;
}

}  // namespace bench
