// A host command under the bridge (`tallypop EMS -- CMD`) beside the same
// command in tmux and written straight to a terminal, each run as a real
// process on a pseudo-terminal that the benchmark reads as the user's
// terminal: a large output, a key's echo, and the idle CPU of the resident
// machine over ten seconds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pty_master.h"

namespace {

using bench::Clock;

std::string Tallypop() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tallypop")
      .string();
}

// How the command reaches the terminal.
enum Route { DIRECT, TMUX, BRIDGE };

// The benchmark's own tmux server, apart from the user's.
std::string TmuxSocket() {
  return "tallypop-bench-" + std::to_string(getpid());
}

// Ends the benchmark's tmux server, and removes the socket it leaves behind.
void EndTmuxServer() {
  const std::string socket = TmuxSocket();
  const pid_t killer = fork();
  if (killer == 0) {
    // Quiet when the server already went with its last session.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    execlp("tmux", "tmux", "-L", socket.c_str(), "kill-server", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (killer > 0) waitpid(killer, nullptr, 0);
  const char* directory = getenv("TMUX_TMPDIR");
  std::error_code ignored;
  std::filesystem::remove(std::string(directory ? directory : "/tmp") + "/tmux-" +
                              std::to_string(getuid()) + "/" + socket,
                          ignored);
}

std::vector<std::string> Wrapped(Route route, const std::vector<std::string>& command) {
  std::vector<std::string> argv;
  if (route == TMUX) {
    std::string line;
    for (const std::string& word : command) line += "'" + word + "' ";
    argv = {"tmux", "-L", TmuxSocket(), "-f", "/dev/null", "new-session",
            "-x",   "80", "-y",         "25", line};
    return argv;
  }
  if (route == BRIDGE) argv = {Tallypop(), "EMS", "--"};
  argv.insert(argv.end(), command.begin(), command.end());
  return argv;
}

// A process on a pseudo-terminal of 80 x 25; the benchmark is its terminal.
class Terminal : public bench::PtyMaster {
 public:
  explicit Terminal(const std::vector<std::string>& argv)
      : PtyMaster(false), tmux_(argv.front() == "tmux") {
    winsize size{25, 80, 0, 0};
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      setenv("TERM", "xterm-256color", 1);
      unsetenv("COLORTERM");
      unsetenv("TMUX");
      execvp(args[0], args.data());
      _exit(127);
    }
  }
  ~Terminal() {
    hangUp();
    kill(pid_, SIGHUP);
    waitpid(pid_, nullptr, 0);
    // A hung-up client leaves its server running; it goes with the run.
    if (tmux_) EndTmuxServer();
  }
  pid_t pid() const { return pid_; }
  // Reads to the end of the output; the bytes read.
  size_t drainToEnd() {
    size_t total = 0;
    for (std::string bytes; !hungUp(); bytes.clear()) {
      receive(bytes, 1000);
      total += bytes.size();
    }
    return total;
  }

 private:
  pid_t pid_ = -1;
  bool tmux_;
};

void LargeOutput(benchmark::State& state) {
  const auto route = Route(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    Terminal terminal(Wrapped(route, {"seq", "1", "2000000"}));
    bytes = terminal.drainToEnd();
  }
  state.counters["terminal_bytes"] = double(bytes);
}
BENCHMARK(LargeOutput)
    ->ArgName("direct_tmux_bridge")
    ->DenseRange(DIRECT, BRIDGE)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A key typed into `cat` until its echo reaches the terminal.
void KeyEcho(benchmark::State& state) {
  const auto route = Route(state.range(0));
  Terminal terminal(Wrapped(route, {"sh", "-c", "echo READY; exec cat"}));
  std::string seen;
  if (!terminal.receiveUntil(seen, "READY", 30000)) {
    state.SkipWithError("the command did not start");
    return;
  }
  terminal.receiveUntil(seen, "\x01", 500);  // let the start settle
  int i = 0;
  for (auto _ : state) {
    const char key = char('a' + i++ % 26);
    std::string echo;
    terminal.send(std::string(1, key));
    if (!terminal.receiveUntil(echo, std::string(1, key), 5000)) {
      state.SkipWithError("no echo");
      return;
    }
  }
}
BENCHMARK(KeyEcho)
    ->ArgName("direct_tmux_bridge")
    ->DenseRange(DIRECT, BRIDGE)
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

double CpuSecondsOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);
  return ticks / double(sysconf(_SC_CLK_TCK));
}

// The resident machine with a host command that waits: ten seconds of nothing.
void IdleResidentMachine(benchmark::State& state) {
  Terminal terminal(Wrapped(BRIDGE, {"sh", "-c", "echo READY; read x"}));
  std::string seen;
  if (!terminal.receiveUntil(seen, "READY", 30000)) {
    state.SkipWithError("the command did not start");
    return;
  }
  for (auto _ : state) {
    const double before = CpuSecondsOf(terminal.pid());
    const auto wallBefore = Clock::now();
    std::string idle;
    while (Clock::now() - wallBefore < std::chrono::seconds(10)) terminal.receive(idle, 100);
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    state.counters["cpu_percent_of_core"] = 100.0 * (CpuSecondsOf(terminal.pid()) - before) / wall;
  }
}
BENCHMARK(IdleResidentMachine)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
