// Peak resident memory of a full session of the real program: start, the window
// opens, a round of keys, Esc leaves; from the kernel's account at exit. Beside it
// bc doing one sum, in the same run.
#include <benchmark/benchmark.h>

#include "pty_process.h"
#include "sample_stats.h"

namespace {

constexpr int RUNS = 3;
constexpr int QUIET_MS = 30;

// The peak resident size in MiB of a session, negative when it did not end.
double SessionPeakMiB() {
  bench::PtyProcess program({bench::TallypopPath()}, {});
  std::string output;
  if (!bench::WaitForWindow(program, output)) return -1;
  for (std::string_view key : {"1", "2", "+", "3", "=", "!", "\x1b[A", "\x7f"}) {
    program.send(key);
    program.drain(QUIET_MS);
  }
  program.send("\x1b");
  const auto usage = program.reap(30000);
  return usage ? double(usage->ru_maxrss) / 1024.0 : -1;
}

double BcPeakMiB() {
  bench::PtyProcess bc({"/usr/bin/bc", "-q"}, {});
  bc.send("1+2\nquit\n");
  const auto usage = bc.reap(10000);
  return usage ? double(usage->ru_maxrss) / 1024.0 : -1;
}

void SessionMemory(benchmark::State& state) {
  std::vector<double> ours, bc;
  for (auto _ : state) {
    for (int run = 0; run < RUNS; ++run) {
      ours.push_back(SessionPeakMiB());
      bc.push_back(BcPeakMiB());
    }
  }
  for (double mib : ours)
    if (mib < 0) state.SkipWithError("a session that did not end");
  bench::ReportSpread(state, "peak_rss_mib", ours);
  bench::ReportSpread(state, "bc_peak_rss_mib", bc);
  bench::PrintFigure("peak RSS of a session (MiB)", "tallypop", ours, "bc", bc);
}
BENCHMARK(SessionMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
