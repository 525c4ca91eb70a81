// Esc as the user feels it: from the key's bytes sent to the calculator's first
// output after them (its window closing), on a terminal with the kitty keyboard
// protocol, which sends the key as a report of its own, beside one without it, where
// a lone ESC byte could still start a sequence and waits for the escape wait.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "pty_process.h"
#include "sample_stats.h"

namespace {

constexpr int RUNS = 10;
constexpr int LIMIT_MS = 10000;
// The start-up probe: the kitty keyboard query, then the device attributes request.
constexpr std::string_view PROBE = "\x1b[?u\x1b[c";
constexpr std::string_view ATTRIBUTES = "\x1b[?62;22c";
constexpr std::string_view KITTY_FLAGS = "\x1b[?0u";
// The calculator's push of the protocol's flags, with a request behind it.
constexpr std::string_view KITTY_PUSH = "\x1b[>10u\x1b[c";

// Milliseconds from Esc to the calculator's next output; negative when none came.
double EscMs(bool kitty) {
  bench::PtyProcess program({bench::TallypopPath(), "--quick"}, {"", false, false});
  std::string output;
  if (!program.receiveUntil(output, PROBE, LIMIT_MS)) return -1;
  program.send(kitty ? std::string(KITTY_FLAGS) + std::string(ATTRIBUTES) : ATTRIBUTES);
  if (kitty) {
    if (!program.receiveUntil(output, KITTY_PUSH, LIMIT_MS)) return -1;
    program.send(ATTRIBUTES);  // the terminal has taken the protocol up
  }
  if (!bench::WaitForWindow(program, output)) return -1;
  output.clear();
  const auto start = bench::Clock::now();
  program.send(kitty ? "\x1b[27u\x1b[27;1:3u" : "\x1b");
  if (!program.receive(output, LIMIT_MS)) return -1;
  return bench::MsBetween(start, bench::Clock::now());
}

void EscapeKey(benchmark::State& state) {
  std::vector<double> kitty, legacy;
  for (auto _ : state) {
    for (int run = 0; run < RUNS; ++run) {
      kitty.push_back(EscMs(true));
      legacy.push_back(EscMs(false));
    }
  }
  for (const auto* samples : {&kitty, &legacy})
    for (const double ms : *samples)
      if (ms < 0) state.SkipWithError("an Esc without its output");
  bench::ReportSpread(state, "kitty_esc_ms", kitty);
  bench::ReportSpread(state, "legacy_esc_ms", legacy);
  bench::PrintFigure("Esc to its output (ms), kitty keys", "tallypop", kitty, "legacy keys",
                     legacy);
}
BENCHMARK(EscapeKey)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
