// An idle machine in real time: a program waits for a key, the timer ticks go
// on. Reports the CPU time the process uses per second of wall time (the goal
// is close to zero: the machine sleeps between ticks).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include "pc/machine.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void IdleMachine(benchmark::State& state) {
  pc::MachineConfig config;
  config.time = pc::TimeMode::REAL;
  pc::Machine m{config};
  pc::Task& program = m.tasks().createTask("WAIT", [&m] {
    pc::Regs r;
    r.setAh(0x00);
    m.int86(0x16, r);
  });
  m.setResumeTask(&program);
  // About two seconds of ticks (18.2 per second).
  constexpr uint64_t TICKS = 36;
  for (auto _ : state) {
    const double cpuBefore = CpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    m.runTicks(TICKS);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    state.counters["cpu_per_wall_s"] = (CpuSeconds() - cpuBefore) / wall;
    state.counters["wall_s"] = wall;
  }
}
BENCHMARK(IdleMachine)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
