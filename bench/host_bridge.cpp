// A host command under the bridge (`tallypop EMS -- CMD`) beside the same command
// in tmux and in a bare pseudo-terminal, side by side in one run, each a real
// process on a 120 x 40 pseudo-terminal that the benchmark reads as the user's
// terminal:
// - floods (`seq 1 2000000`, `yes | head -c 20M`, `cat` of a 50 MB text file): the
//   CPU per MB of the command's output of the bridge process and of the tmux server
//   (utime + stime, children left out), the bytes the terminal got per MB of the
//   command's own output, and the peak resident size (VmHWM);
// - a key's echo: a key written to the terminal until `cat` in raw mode echoes it.
// The routes take turns in each run. The bridge has runtime and state directories of
// its own, and tmux a server of its own on a private socket (left out, with a
// message, where tmux is not installed). TALLYPOP_BENCH_RUNS sets the number of runs.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bounded_run.h"
#include "pty_process.h"
#include "sample_stats.h"
#include "scratch_directory.h"
#include "tmux_server.h"

namespace {

constexpr unsigned short COLS = 120, ROWS = 40;
constexpr int FLOOD_LIMIT_MS = 300000;  // one route's run of one flood
constexpr int EXIT_MS = 10000;          // from the terminal's hang-up to the exit
constexpr int START_MS = 30000;         // until the command's first output
constexpr int ECHO_MS = 2000;           // a key without its echo by then is missed
constexpr int KEYS = 500;
constexpr double MB = 1e6;

int Runs() {
  const char* runs = std::getenv("TALLYPOP_BENCH_RUNS");
  return runs && std::atoi(runs) > 0 ? std::atoi(runs) : 3;
}

enum Route { BRIDGE, TMUX, BARE };
constexpr std::array<const char*, 3> ROUTE_NAMES = {"bridge", "tmux server", "bare pty"};

// Runtime, state and tmux directories of the benchmark's own, in a temporary
// directory removed with the object, so that the bridge never meets a resident copy
// of the user's and tmux never their server.
class PrivateCorner {
 public:
  PrivateCorner() : scratch_(0) {
    for (const char* dir : {"runtime", "state", "tmux"}) {
      std::filesystem::create_directory(path() / dir);
      chmod((path() / dir).c_str(), 0700);
    }
    env_.set = {"XDG_RUNTIME_DIR=" + (path() / "runtime").string(),
                "XDG_STATE_HOME=" + (path() / "state").string(),
                "TMUX_TMPDIR=" + (path() / "tmux").string()};
    env_.unset = {"TALLYPOP_SOCKET", "TMUX"};
    tmux_ = bench::TmuxServer::Program();
  }
  const std::filesystem::path& path() const { return scratch_.path(); }
  const bench::EnvironmentChanges& env() const { return env_; }
  // tmux, or nothing where it is not installed.
  const std::optional<std::string>& tmux() const { return tmux_; }
  std::vector<Route> routes() const {
    if (tmux_) return {BRIDGE, TMUX, BARE};
    return {BRIDGE, BARE};
  }

  // Says once why the tmux column is empty.
  void noteMissingTmux() const {
    if (tmux_ || noted_) return;
    noted_ = true;
    std::printf("tmux is not installed: its column is left out\n");
  }

 private:
  bench::ScratchDirectory scratch_;
  bench::EnvironmentChanges env_;
  std::optional<std::string> tmux_;
  mutable bool noted_ = false;
};

// The shell command on a route, on a terminal of COLS x ROWS; a tmux route's server
// comes and goes with it.
struct Started {
  std::unique_ptr<bench::TmuxServer> server;
  double serverCpuBefore = 0;  // the server's own CPU seconds before the command began
  std::unique_ptr<bench::PtyProcess> program;
};

Started Start(Route route, const std::string& command, const PrivateCorner& corner) {
  bench::PtyOptions options;
  options.directory = corner.path().string();
  options.cols = COLS;
  options.rows = ROWS;
  options.env = corner.env();
  Started started;
  std::vector<std::string> argv;
  switch (route) {
    case BRIDGE:
      argv = {bench::TallypopPath(), "EMS", "--", "/bin/sh", "-c", command};
      break;
    case TMUX:
      started.server = std::make_unique<bench::TmuxServer>(
          *corner.tmux(), "tallypop-bench-" + std::to_string(getpid()), corner.env(), COLS, ROWS);
      started.serverCpuBefore = bench::OwnCpuSeconds(started.server->pid());
      argv = started.server->command({"new-session", "-s", "work", "/bin/sh", "-c", command});
      break;
    case BARE:
      argv = {"/bin/sh", "-c", command};
      break;
  }
  started.program = std::make_unique<bench::PtyProcess>(argv, options);
  return started;
}

// Whether the calculator to measure is there; says why not where it is not.
bool BridgeFound(benchmark::State& state) {
  if (access(bench::TallypopPath().c_str(), X_OK) == 0) return true;
  state.SkipWithError(("no " + bench::TallypopPath() + " (TALLYPOP_BIN names one)").c_str());
  return false;
}

// ---- floods

struct Workload {
  const char* name;     // short, for the table
  std::string command;  // for /bin/sh -c, in the private directory
};

constexpr const char* TEXT_FILE = "text.txt";

// The flood workloads; the last one's 50 MB text file is made on first use.
Workload WorkloadOf(int index, const PrivateCorner& corner) {
  switch (index) {
    case 0:
      return {"seq", "seq 1 2000000"};
    case 1:
      return {"yes", "yes | head -c 20M"};
    default: {
      const std::filesystem::path file = corner.path() / TEXT_FILE;
      if (!std::filesystem::exists(file)) {
        // Lines of 20 to 110 characters of words, as a log or source would have.
        static constexpr const char* WORDS[] = {
            "the",    "machine",   "returns", "value", "of", "0x3fa9",  "register", "display",
            "memory", "interrupt", "=",       "{",     "}",  "12.5e-3", "key"};
        std::ofstream out(file, std::ios::binary);
        uint32_t seed = 12345;
        const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
        std::string line;
        for (size_t written = 0; written < size_t(50 * MB); written += line.size()) {
          line.clear();
          const size_t length = 20 + next() % 91;
          while (line.size() < length) line += std::string(WORDS[next() % std::size(WORDS)]) + " ";
          line.back() = '\n';
          out << line;
        }
      }
      return {"cat", std::string("cat ") + TEXT_FILE};
    }
  }
}

// The bytes the command writes, to a pipe.
double OwnOutputBytes(const Workload& workload, const PrivateCorner& corner) {
  double bytes = 0;
  const std::string command = "cd '" + corner.path().string() + "' && " + workload.command;
  if (bench::RunBounded({"/bin/sh", "-c", command}, corner.env(), FLOOD_LIMIT_MS,
                        [&bytes](std::string_view out) { bytes += double(out.size()); }) != 0)
    return 0;
  return bytes;
}

struct FloodRun {
  double cpuSeconds = 0;     // the bridge's, the server's, or the bare command's with children
  double terminalBytes = 0;  // what the terminal read
  double peakMiB = 0;        // VmHWM of the bridge or the server; the bare command's maxrss
  double wallSeconds = 0;
};

// One run of the command on the route; nothing when it did not end in time or
// failed.
std::optional<FloodRun> Flood(Route route, const std::string& command,
                              const PrivateCorner& corner) {
  Started started = Start(route, command, corner);
  bench::PtyProcess& program = *started.program;
  const pid_t watched = route == TMUX ? started.server->pid() : program.pid();
  FloodRun run;
  double peakKiB = 0;
  const auto deadline = program.started() + std::chrono::milliseconds(FLOOD_LIMIT_MS);
  auto sampled = program.started();
  for (std::string chunk; !program.hungUp() && bench::Clock::now() < deadline; chunk.clear()) {
    program.receive(chunk, 100);
    run.terminalBytes += double(chunk.size());
    // The high-water mark only grows; the bridge's is gone once it has ended.
    if (route == BRIDGE && bench::Clock::now() - sampled >= std::chrono::milliseconds(10)) {
      peakKiB = std::max(peakKiB, bench::PeakRssKiB(watched));
      sampled = bench::Clock::now();
    }
  }
  run.wallSeconds = bench::MsBetween(program.started(), bench::Clock::now()) / 1000.0;
  if (!program.hungUp() || !program.waitForExit(EXIT_MS)) return std::nullopt;
  const double ownCpu = bench::OwnCpuSeconds(watched);
  const std::optional<rusage> usage = program.reap(EXIT_MS);
  if (!usage || !program.succeeded()) return std::nullopt;
  switch (route) {
    case BRIDGE:
      run.cpuSeconds = ownCpu;
      break;
    case TMUX:
      run.cpuSeconds = ownCpu - started.serverCpuBefore;
      peakKiB = bench::PeakRssKiB(watched);
      break;
    case BARE:
      run.cpuSeconds = double(usage->ru_utime.tv_sec + usage->ru_stime.tv_sec) +
                       double(usage->ru_utime.tv_usec + usage->ru_stime.tv_usec) / 1e6;
      peakKiB = double(usage->ru_maxrss);
      break;
  }
  run.peakMiB = peakKiB / 1024.0;
  return run;
}

// The routes in the order of run `run`: each goes first in turn.
std::vector<Route> TurnOf(std::vector<Route> routes, int run) {
  std::rotate(routes.begin(), routes.begin() + run % int(routes.size()), routes.end());
  return routes;
}

// Ratios of one route's samples to another's, run by run.
std::vector<double> Ratios(const std::vector<double>& ours, const std::vector<double>& theirs) {
  std::vector<double> ratios;
  for (size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i)
    if (theirs[i] > 0) ratios.push_back(ours[i] / theirs[i]);
  return ratios;
}

void FloodBesideTmux(benchmark::State& state) {
  if (!BridgeFound(state)) return;
  const PrivateCorner corner;
  corner.noteMissingTmux();
  const Workload workload = WorkloadOf(int(state.range(0)), corner);
  state.SetLabel(workload.command);
  const double ownBytes = OwnOutputBytes(workload, corner);
  if (ownBytes <= 0) {
    state.SkipWithError("the command did not run");
    return;
  }
  // Per route: CPU ms per MB, terminal bytes per byte, peak MiB, wall seconds.
  std::array<std::vector<double>, 3> cpu, bytes, peak, wall;
  for (auto _ : state) {
    for (int run = 0; run < Runs(); ++run)
      for (Route route : TurnOf(corner.routes(), run)) {
        const std::optional<FloodRun> flood = Flood(route, workload.command, corner);
        if (!flood) {
          state.SkipWithError(
              (std::string(ROUTE_NAMES[route]) + " failed or did not end in time").c_str());
          return;
        }
        cpu[route].push_back(flood->cpuSeconds * 1000.0 / (ownBytes / MB));
        bytes[route].push_back(flood->terminalBytes / ownBytes);
        peak[route].push_back(flood->peakMiB);
        wall[route].push_back(flood->wallSeconds);
      }
  }
  const std::string name = workload.name;
  std::printf("%s: `%s` writes %.4g MB on a %d x %d terminal\n", name.c_str(),
              workload.command.c_str(), ownBytes / MB, COLS, ROWS);
  const auto all = [&](const std::array<std::vector<double>, 3>& figure,
                       const char* bare) -> std::vector<bench::Column> {
    return {{ROUTE_NAMES[BRIDGE], figure[BRIDGE]},
            {ROUTE_NAMES[TMUX], figure[TMUX]},
            {bare, figure[BARE]}};
  };
  bench::PrintFigure(name + ": CPU ms per MB of output", all(cpu, "the command itself"));
  bench::PrintFigure("  bridge / tmux server", {{"", Ratios(cpu[BRIDGE], cpu[TMUX])}});
  bench::PrintFigure(name + ": terminal MB per MB of output", all(bytes, "bare pty"));
  bench::PrintFigure("  bridge / bare pty", {{"", Ratios(bytes[BRIDGE], bytes[BARE])}});
  bench::PrintFigure(name + ": peak RSS (MiB)", all(peak, "the command itself"));
  bench::PrintFigure(name + ": seconds", all(wall, "bare pty"));
  state.counters["bridge_cpu_ms_per_mb"] = bench::Quantile(cpu[BRIDGE], 0.5);
  if (corner.tmux())
    state.counters["cpu_ratio_to_tmux"] = bench::Quantile(Ratios(cpu[BRIDGE], cpu[TMUX]), 0.5);
  state.counters["bytes_ratio_to_bare"] = bench::Quantile(Ratios(bytes[BRIDGE], bytes[BARE]), 0.5);
  state.counters["bridge_peak_rss_mib"] = bench::Quantile(peak[BRIDGE], 0.5);
}
BENCHMARK(FloodBesideTmux)
    ->ArgName("workload")
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- a key's echo

// The characters a terminal shows of `bytes`: escape and control sequences left out.
std::string Visible(std::string_view bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\x1b') {
      if (static_cast<unsigned char>(c) >= 0x20) text += c;
      continue;
    }
    if (++i >= bytes.size()) break;
    if (bytes[i] == '[') {  // CSI: parameters and intermediates up to a final byte
      while (++i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7e)) {
      }
    } else if (bytes[i] == ']' || bytes[i] == 'P' || bytes[i] == '_') {  // to BEL or ST
      while (++i < bytes.size() && bytes[i] != '\a' &&
             !(bytes[i] == '\\' && bytes[i - 1] == '\x1b')) {
      }
    } else if (bytes[i] >= 0x20 && bytes[i] <= 0x2f) {  // a charset or other intermediate
      ++i;
    }
  }
  return text;
}

// Reads into `output` until the characters it shows hold `text`; false after
// timeoutMs or a hang-up.
bool ReceiveVisible(bench::PtyProcess& program, std::string& output, std::string_view text,
                    int timeoutMs) {
  const auto deadline = bench::Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Visible(output).find(text) == std::string::npos) {
    const double left = bench::MsBetween(bench::Clock::now(), deadline);
    if (left <= 0 || program.hungUp()) return false;
    program.receive(output, int(left) + 1);
  }
  return true;
}

void KeyEcho(benchmark::State& state) {
  if (!BridgeFound(state)) return;
  const PrivateCorner corner;
  corner.noteMissingTmux();
  const std::string command = "stty raw -echo; echo READY; exec cat";
  std::array<std::vector<double>, 3> latencyUs;
  // Per run: the bridge's and tmux's median less the bare pty's.
  std::vector<double> bridgeOverBare, tmuxOverBare;
  size_t missed = 0;
  for (auto _ : state) {
    for (int run = 0; run < Runs(); ++run) {
      const std::vector<Route> routes = TurnOf(corner.routes(), run);
      std::array<Started, 3> started;
      std::array<std::vector<double>, 3> thisRun;
      for (Route route : routes) {
        started[route] = Start(route, command, corner);
        std::string seen;
        if (!ReceiveVisible(*started[route].program, seen, "READY", START_MS)) {
          state.SkipWithError((std::string(ROUTE_NAMES[route]) + ": cat did not start").c_str());
          return;
        }
        started[route].program->drain(100, 3000);  // the rest of the start
      }
      // Key by key the routes take turns, so that all see the same load.
      for (int key = 0; key < KEYS; ++key)
        for (Route route : routes) {
          bench::PtyProcess& program = *started[route].program;
          const std::string typed(1, char('a' + key % 26));
          std::string echo;
          const auto sent = bench::Clock::now();
          program.send(typed);
          if (ReceiveVisible(program, echo, typed, ECHO_MS))
            thisRun[route].push_back(bench::MsBetween(sent, bench::Clock::now()) * 1000.0);
          else
            ++missed;
          program.drain(2, 1000);  // what follows the echo, as the next key finds it
        }
      for (Route route : routes)
        latencyUs[route].insert(latencyUs[route].end(), thisRun[route].begin(),
                                thisRun[route].end());
      const double bare = bench::Quantile(thisRun[BARE], 0.5);
      bridgeOverBare.push_back(bench::Quantile(thisRun[BRIDGE], 0.5) - bare);
      if (corner.tmux()) tmuxOverBare.push_back(bench::Quantile(thisRun[TMUX], 0.5) - bare);
    }
  }
  if (missed > 0) state.SkipWithError("keys without their echo");
  bench::PrintFigure("key echo, cat raw (us)", {{ROUTE_NAMES[BRIDGE], latencyUs[BRIDGE]},
                                                {ROUTE_NAMES[TMUX], latencyUs[TMUX]},
                                                {ROUTE_NAMES[BARE], latencyUs[BARE]}});
  bench::PrintFigure("  p50 less the bare pty's (us)",
                     {{ROUTE_NAMES[BRIDGE], bridgeOverBare}, {ROUTE_NAMES[TMUX], tmuxOverBare}});
  bench::ReportSpread(state, "bridge_echo_us", latencyUs[BRIDGE]);
  bench::ReportSpread(state, "bare_echo_us", latencyUs[BARE]);
  state.counters["bridge_p50_over_bare_us"] = bench::Quantile(bridgeOverBare, 0.5);
  state.counters["keys_without_echo"] = double(missed);
}
BENCHMARK(KeyEcho)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
