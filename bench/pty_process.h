#pragma once
// A real program on a pseudo-terminal (80 x 25 unless told), the benchmark playing
// the user's terminal on the master side: what it writes, what it is sent, and the
// kernel's own account of the CPU it used, how often it was woken and its memory.
#include <dirent.h>
#include <fcntl.h>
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
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bounded_run.h"
#include "pty_master.h"

namespace bench {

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

// The process's own CPU time (utime + stime, its children left out) in seconds, from
// /proc; also for a process that has ended and is not yet reaped. Negative when it
// is gone.
inline double OwnCpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t name = text.rfind(')');
  if (name == std::string::npos) return -1;
  // The fields after the name start with the third, the state; utime and stime are
  // the 14th and 15th.
  std::istringstream fields(text.substr(name + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stod(field);
  return ticks / double(sysconf(_SC_CLK_TCK));
}

// The process's peak resident size so far (VmHWM) in KiB; 0 once it has ended.
inline double PeakRssKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6));
  return 0;
}

struct PtyOptions {
  std::string directory;                // the working directory; empty keeps the benchmark's
  bool raw = false;                     // the terminal in raw mode before exec (for cat)
  bool answerProbe = true;              // answer the device attributes request as a terminal would
  unsigned short cols = 80, rows = 25;  // the terminal's size
  EnvironmentChanges env{};             // besides TERM=xterm-256color and no COLORTERM
};

class PtyProcess : public PtyMaster {
 public:
  PtyProcess(const std::vector<std::string>& argv, const PtyOptions& options)
      : PtyMaster(options.answerProbe) {
    winsize size{};
    size.ws_row = options.rows;
    size.ws_col = options.cols;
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
      options.env.apply();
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
  }

  pid_t pid() const { return pid_; }
  Clock::time_point started() const { return started_; }
  CpuCounters counters() const { return ReadCounters(pid_); }

  // Waits up to timeoutMs for the program to end, leaving it to reap(): its /proc
  // entry still holds its own CPU time then.
  bool waitForExit(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
      siginfo_t info{};
      if (waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_)
        return true;
      keepReading();
    }
    return false;
  }

  // Whether the reaped program ended by itself with status 0.
  bool succeeded() const { return reaped_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0; }

  // Waits up to timeoutMs for the program to end; its resource usage when it did.
  std::optional<rusage> reap(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
      int status = 0;
      rusage usage{};
      if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
        reaped_ = true;
        status_ = status;
        return usage;
      }
      keepReading();
    }
    return std::nullopt;
  }

 private:
  // 10 ms of reading the terminal, so that the program never blocks on it; a pause
  // once it is closed.
  void keepReading() {
    std::string ignored;
    if (!receive(ignored, 10) && hungUp()) poll(nullptr, 0, 10);
  }

  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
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
inline std::optional<Clock::time_point> WaitForWindow(PtyMaster& program, std::string& output) {
  if (!program.receiveUntil(output, WINDOW_LAST_STAGE, 30000)) return std::nullopt;
  auto last = Clock::now();
  for (std::string more; program.receive(more, WINDOW_QUIET_MS); more.clear()) last = Clock::now();
  return last;
}

}  // namespace bench
