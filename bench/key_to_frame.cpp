// From a key's bytes arriving at the terminal to the frame written back, for the real
// program on a pseudo-terminal and for `cat` in raw mode beside it in the same run.
// The keys are a realistic mix: digits, operators, =, a function by click, cursor
// moves and Backspace. Reported: key to first byte of the frame (p50, p99), bytes
// and write calls per key, and the process's own CPU time per key from the
// scheduler's counters (whatever it does between keys included).
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "calculator_keys.h"
#include "pty_process.h"
#include "sample_stats.h"

namespace {

constexpr size_t ROUNDS = 15;
constexpr int MISS_MS = 1000;
// The rest of a key's output has ended once the terminal is quiet this long.
constexpr int QUIET_MS = 15;

// Per key; the counts and CPU time as one sample per round of the mix.
struct KeyFigures {
  std::vector<double> latencyUs, bytes, writes, cpuUs;
  size_t missed = 0;
};

// One round of the mix, its figures added to `figures`.
void TypeRound(bench::PtyProcess& program, KeyFigures& figures) {
  constexpr double KEYS = double(bench::CALCULATOR_MIX_KEYS);
  {
    const bench::CpuCounters before = program.counters();
    size_t bytes = 0;
    for (std::string_view key : bench::CALCULATOR_MIX) {
      std::string frame;
      const auto start = bench::Clock::now();
      program.send(key);
      if (program.receive(frame, MISS_MS))
        figures.latencyUs.push_back(bench::MsBetween(start, bench::Clock::now()) * 1000.0);
      else
        ++figures.missed;
      bytes += frame.size() + program.drain(QUIET_MS);
    }
    const bench::CpuCounters after = program.counters();
    figures.bytes.push_back(double(bytes) / KEYS);
    figures.writes.push_back((after.writes - before.writes) / KEYS);
    figures.cpuUs.push_back((after.cpuNs - before.cpuNs) / 1000.0 / KEYS);
  }
}

void KeyToFrame(benchmark::State& state) {
  KeyFigures ours, cat;
  for (auto _ : state) {
    bench::PtyProcess peer({"/bin/cat"}, {"", true, false});
    bench::PtyProcess program({bench::TallypopPath()}, {});
    std::string output;
    if (!bench::WaitForWindow(program, output)) {
      state.SkipWithError("the window did not open");
      return;
    }
    // One untimed round leaves the display as every later round finds it.
    KeyFigures untimed;
    TypeRound(program, untimed);
    // The rounds alternate, so that both see the same load of the machine.
    for (size_t round = 0; round < ROUNDS; ++round) {
      TypeRound(peer, cat);
      TypeRound(program, ours);
    }
  }
  if (ours.missed > 0) state.SkipWithError("keys without their frame");
  bench::ReportSpread(state, "key_to_frame_us", ours.latencyUs);
  bench::ReportSpread(state, "cat_key_to_echo_us", cat.latencyUs);
  bench::ReportSpread(state, "cpu_us_per_key", ours.cpuUs);
  bench::ReportSpread(state, "cat_cpu_us_per_key", cat.cpuUs);
  const double catCpu = bench::Quantile(cat.cpuUs, 0.5);
  state.counters["cpu_ratio_to_cat"] = catCpu > 0 ? bench::Quantile(ours.cpuUs, 0.5) / catCpu : 0;
  state.counters["bytes_per_key"] = bench::Quantile(ours.bytes, 0.5);
  state.counters["writes_per_key"] = bench::Quantile(ours.writes, 0.5);
  state.counters["keys_without_frame"] = double(ours.missed);
  bench::PrintFigure("key to frame (us)", "tallypop", ours.latencyUs, "cat raw", cat.latencyUs);
  bench::PrintFigure("CPU per key (us, per round)", "tallypop", ours.cpuUs, "cat raw", cat.cpuUs);
  bench::PrintFigure("bytes per key (per round)", "tallypop", ours.bytes, "cat raw", cat.bytes);
  bench::PrintFigure("write calls per key (per round)", "tallypop", ours.writes, "cat raw",
                     cat.writes);
}
BENCHMARK(KeyToFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
