// From a key's bytes arriving at the terminal to the updated frame written back:
// the real bridge, the real calculator, a pseudo-terminal in between. Keys alternate
// between the digit 5 and Backspace, so that every key changes the last cell of the
// display line (row 3, column 36); the time runs until that cell is written.
#include <benchmark/benchmark.h>

#include "terminal_rig.h"

namespace {

void KeyToFrame(benchmark::State& state) {
  bench::TerminalRig rig;
  rig.waitForWindow();
  size_t keys = 0;
  size_t bytes = 0;
  size_t missed = 0;
  for (auto _ : state) {
    const bool digit = keys % 2 == 0;
    std::string frame;
    const auto sent = bench::Clock::now();
    rig.send(digit ? "5" : "\x7f");
    if (!rig.receiveUntil(frame, "\x1b[3;36H", 1000)) {
      ++missed;
      state.SetIterationTime(1.0);
      continue;
    }
    state.SetIterationTime(std::chrono::duration<double>(bench::Clock::now() - sent).count());
    // The rest of the key's output is counted, not timed.
    bytes += frame.size() + rig.drain(20);
    ++keys;
  }
  state.counters["bytes_per_key"] = keys ? double(bytes) / double(keys) : 0.0;
  state.counters["keys_without_frame"] = double(missed);
}
BENCHMARK(KeyToFrame)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
