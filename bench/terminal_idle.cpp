// The open calculator waiting for a key: CPU used over ten seconds of real time
// and the peak resident memory of the whole process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "terminal_rig.h"

namespace {

constexpr int IDLE_MS = 10000;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void IdleCalculator(benchmark::State& state) {
  bench::TerminalRig rig;
  rig.waitForWindow();
  for (auto _ : state) {
    const double cpuBefore = CpuSeconds();
    const auto wallBefore = bench::Clock::now();
    const size_t bytes = rig.receiveFor(IDLE_MS);
    const double wall = std::chrono::duration<double>(bench::Clock::now() - wallBefore).count();
    state.counters["cpu_percent_of_core"] = 100.0 * (CpuSeconds() - cpuBefore) / wall;
    state.counters["bytes_written_idle"] = double(bytes);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(IdleCalculator)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
