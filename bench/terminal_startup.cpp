// Start-up of the calculator in a terminal: from building the machine to the first
// frame written, and to the first frame that shows the window's frame.
#include <benchmark/benchmark.h>

#include "terminal_rig.h"

namespace {

double MsSince(bench::Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(bench::Clock::now() - start).count();
}

void StartupToFirstFrame(benchmark::State& state) {
  double firstFrameMs = 0;
  double windowDrawnMs = 0;
  for (auto _ : state) {
    bench::TerminalRig rig;
    std::string output;
    // A full frame begins by clearing the screen; the enter sequence comes before it.
    if (!rig.receiveUntil(output, "\x1b[2J", 10000)) {
      state.SkipWithError("no frame within 10 s");
      break;
    }
    firstFrameMs = MsSince(rig.started());
    if (!rig.receiveUntil(output, "\u2554", 10000)) {  // the window's top left corner
      state.SkipWithError("no window drawn within 10 s");
      break;
    }
    windowDrawnMs = MsSince(rig.started());
    state.SetIterationTime(firstFrameMs / 1000.0);
  }
  state.counters["first_frame_ms"] = firstFrameMs;
  state.counters["window_drawn_ms"] = windowDrawnMs;
}
BENCHMARK(StartupToFirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
