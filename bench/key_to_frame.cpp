// From a key's bytes arriving at the terminal to the updated frame written back:
// the real bridge, the real calculator, a pseudo-terminal in between. Keys alternate
// between the digit 5 and Backspace, so that every key changes only the last cell of
// the display line (row 3, column 36); the time runs until the frame that writes
// the key's glyph into that cell has arrived.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "terminal_rig.h"

namespace {

// The display line's last cell as the renderer moves to it (the terminal counts from 1).
constexpr std::string_view LAST_CELL = "\x1b[3;36H";
// A frame that has not come after this long is missing.
constexpr int MISS_MS = 1000;
// After this many missing frames the benchmark gives up instead of running for minutes.
constexpr size_t MAX_MISSES = 3;
// The rest of a key's output has ended once the terminal is quiet this long.
constexpr int QUIET_MS = 20;

// The q-quantile (0 to 1) of the samples, in microseconds; 0 without samples.
double QuantileUs(std::vector<double> seconds, double q) {
  if (seconds.empty()) return 0.0;
  const auto at = seconds.begin() + std::ptrdiff_t(q * double(seconds.size() - 1));
  std::nth_element(seconds.begin(), at, seconds.end());
  return *at * 1e6;
}

// Whether `out` moves to the last cell and writes `glyph` there, after any pen change.
bool WritesLastCell(const std::string& out, char glyph) {
  for (size_t at = out.find(LAST_CELL); at != std::string::npos; at = out.find(LAST_CELL, at + 1)) {
    size_t i = at + LAST_CELL.size();
    while (i + 1 < out.size() && out[i] == '\x1b' && out[i + 1] == '[') {
      const size_t end = out.find_first_not_of("0123456789;", i + 2);
      if (end == std::string::npos || out[end] != 'm') break;
      i = end + 1;
    }
    if (i < out.size() && out[i] == glyph) return true;
  }
  return false;
}

// Reads until the last cell shows `glyph` (true) or timeoutMs pass without it.
bool ReceiveLastCell(bench::TerminalRig& rig, std::string& into, char glyph, int timeoutMs) {
  const auto deadline = bench::Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!WritesLastCell(into, glyph)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - bench::Clock::now())
            .count();
    if (left <= 0) return false;
    rig.receive(into, int(left));
  }
  return true;
}

void KeyToFrame(benchmark::State& state) {
  bench::TerminalRig rig;
  rig.waitForWindow();
  // One untimed digit and Backspace leave the display as every later pair does.
  rig.send("5");
  rig.drain(QUIET_MS * 10);
  rig.send("\x7f");
  rig.drain(QUIET_MS * 10);
  size_t sent = 0;
  size_t bytes = 0;
  size_t missed = 0;
  std::vector<double> latencies;
  latencies.reserve(size_t(state.max_iterations));
  for (auto _ : state) {
    const bool digit = sent++ % 2 == 0;
    std::string frame;
    const auto start = bench::Clock::now();
    rig.send(digit ? "5" : "\x7f");
    const bool shown = ReceiveLastCell(rig, frame, digit ? '5' : ' ', MISS_MS);
    const double seconds = std::chrono::duration<double>(bench::Clock::now() - start).count();
    state.SetIterationTime(seconds);
    if (shown) latencies.push_back(seconds);
    // The rest of the key's output is counted, not timed.
    bytes += frame.size() + rig.drain(QUIET_MS);
    if (!shown && ++missed >= MAX_MISSES) {
      state.SkipWithError("keys without their frame");
      break;
    }
  }
  state.counters["bytes_per_key"] = sent ? double(bytes) / double(sent) : 0.0;
  state.counters["median_us"] = QuantileUs(latencies, 0.5);
  state.counters["p90_us"] = QuantileUs(latencies, 0.9);
  state.counters["keys_without_frame"] = double(missed);
}
BENCHMARK(KeyToFrame)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
