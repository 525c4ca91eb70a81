// TALLYPOP resident under the command interpreter, in each parking mode
// (virtual time: the machine's own work, the window's timed pauses left out):
// the hot key to the first window drawn, with the image swapped in, and the
// installation with the resident size it leaves in memory, in bytes as MEM
// shows it.
#include <benchmark/benchmark.h>

#include "resident_rig.h"

namespace {

using bench_rig::ESC;
using bench_rig::MODES;
using bench_rig::ResidentRig;

void HotKeyToFirstWindow(benchmark::State& state) {
  ResidentRig rig(MODES[state.range(0)]);
  state.SetLabel(MODES[state.range(0)]);
  for (auto _ : state) {
    rig.HotKey();
    rig.machine.runTicks(1);  // the pop-up, the swap and window 1; then its pause begins
    if (!rig.WindowShown()) state.SkipWithError("no window after the hot key");
    state.PauseTiming();
    rig.machine.runUntilIdle();
    rig.Tap(ESC);
    rig.machine.runUntilIdle();
    rig.machine.runTicks(2);
    state.ResumeTiming();
  }
}
BENCHMARK(HotKeyToFirstWindow)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void InstallResident(benchmark::State& state) {
  uint32_t resident = 0;
  for (auto _ : state) {
    ResidentRig rig(MODES[state.range(0)]);
    resident = rig.ResidentBytes();
    if (resident == 0) state.SkipWithError("TALLYPOP did not stay resident");
  }
  state.SetLabel(MODES[state.range(0)]);
  state.counters["resident_bytes"] = double(resident);
}
BENCHMARK(InstallResident)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
