// Idle as the user's machine sees it: the open calculator waiting for a key, the
// machine's prompt waiting for a line, the resident calculator popped up over the
// prompt waiting for a key, and the resident calculator asleep over a host command
// that waits for input (cat), on a pseudo-terminal: wake-ups per second and
// CPU over ten seconds from the scheduler's counters, one sample per second, beside
// `cat` waiting on its terminal (the floor: a program blocked in read) in the same run.
#include <benchmark/benchmark.h>

#include <thread>

#include "pty_process.h"
#include "sample_stats.h"

namespace {

constexpr int SECONDS = 10;
constexpr int WINDOW_QUIET_MS = 1000;

struct IdleFigures {
  std::vector<double> wakeUps, cpuPercent;
  size_t bytes = 0;
};

IdleFigures Watch(bench::PtyProcess& program) {
  IdleFigures figures;
  bench::CpuCounters last = program.counters();
  auto lastAt = bench::Clock::now();
  for (int second = 0; second < SECONDS; ++second) {
    const auto until = lastAt + std::chrono::seconds(1);
    std::string output;
    while (bench::Clock::now() < until)
      program.receive(output, std::max(1, int(bench::MsBetween(bench::Clock::now(), until))));
    figures.bytes += output.size();
    const bench::CpuCounters now = program.counters();
    const auto nowAt = bench::Clock::now();
    const double seconds = bench::MsBetween(lastAt, nowAt) / 1000.0;
    figures.wakeUps.push_back((now.wakeUps - last.wakeUps) / seconds);
    figures.cpuPercent.push_back((now.cpuNs - last.cpuNs) / 1e7 / seconds);
    last = now;
    lastAt = nowAt;
  }
  return figures;
}

void IdleCalculator(benchmark::State& state) {
  IdleFigures ours, prompt, popped, bridged, cat;
  for (auto _ : state) {
    {
      bench::PtyProcess program({bench::TallypopPath()}, {});
      std::string output;
      if (!bench::WaitForWindow(program, output)) {
        state.SkipWithError("the window did not open");
        return;
      }
      ours = Watch(program);
    }
    {
      // The machine's command interpreter waiting at its prompt.
      bench::PtyProcess program({bench::TallypopPath(), "--machine"}, {});
      std::string output;
      if (!program.receiveUntil(output, "C:\\>", 10000)) {
        state.SkipWithError("no prompt");
        return;
      }
      program.drain(WINDOW_QUIET_MS);
      prompt = Watch(program);
    }
    {
      // TALLYPOP resident in expanded memory, woken at the prompt by its hot key
      // (Ctrl+Space without the kitty protocol).
      bench::PtyProcess program({bench::TallypopPath(), "EMS"}, {});
      std::string output;
      if (!program.receiveUntil(output, "C:\\>", 10000)) {
        state.SkipWithError("no prompt under the resident calculator");
        return;
      }
      program.drain(WINDOW_QUIET_MS);
      program.send(std::string(1, '\0'));
      output.clear();
      if (!bench::WaitForWindow(program, output)) {
        state.SkipWithError("the resident calculator did not pop up");
        return;
      }
      popped = Watch(program);
    }
    {
      bench::PtyProcess program({bench::TallypopPath(), "EMS", "--", "/bin/cat"}, {});
      program.drain(WINDOW_QUIET_MS);
      bridged = Watch(program);
    }
    bench::PtyProcess peer({"/bin/cat"}, {"", true, false});
    cat = Watch(peer);
  }
  bench::ReportSpread(state, "wake_ups_per_s", ours.wakeUps);
  bench::ReportSpread(state, "cpu_percent", ours.cpuPercent);
  bench::ReportSpread(state, "prompt_wake_ups_per_s", prompt.wakeUps);
  bench::ReportSpread(state, "prompt_cpu_percent", prompt.cpuPercent);
  bench::ReportSpread(state, "popped_up_wake_ups_per_s", popped.wakeUps);
  bench::ReportSpread(state, "popped_up_cpu_percent", popped.cpuPercent);
  bench::ReportSpread(state, "bridged_wake_ups_per_s", bridged.wakeUps);
  bench::ReportSpread(state, "bridged_cpu_percent", bridged.cpuPercent);
  bench::ReportSpread(state, "cat_wake_ups_per_s", cat.wakeUps);
  state.counters["bytes_written_idle"] =
      double(ours.bytes + prompt.bytes + popped.bytes + bridged.bytes);
  bench::PrintFigure("idle wake-ups per second, calculator", "tallypop", ours.wakeUps, "cat",
                     cat.wakeUps);
  bench::PrintFigure("idle CPU (% of a core), calculator", "tallypop", ours.cpuPercent, "cat",
                     cat.cpuPercent);
  bench::PrintFigure("idle wake-ups per second, prompt", "tallypop", prompt.wakeUps, "cat",
                     cat.wakeUps);
  bench::PrintFigure("idle CPU (% of a core), prompt", "tallypop", prompt.cpuPercent, "cat",
                     cat.cpuPercent);
  bench::PrintFigure("idle wake-ups per second, resident popped up", "tallypop", popped.wakeUps,
                     "cat", cat.wakeUps);
  bench::PrintFigure("idle CPU (% of a core), resident popped up", "tallypop", popped.cpuPercent,
                     "cat", cat.cpuPercent);
  bench::PrintFigure("idle wake-ups per second, resident over a command", "tallypop",
                     bridged.wakeUps, "cat", cat.wakeUps);
  bench::PrintFigure("idle CPU (% of a core), resident over a command", "tallypop",
                     bridged.cpuPercent, "cat", cat.cpuPercent);
}
BENCHMARK(IdleCalculator)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
