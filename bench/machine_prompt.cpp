// The machine's command interpreter: from building the machine to its first
// prompt, and a key typed at the prompt to its echo on the screen, both in
// virtual time (the cost of the machine's own work) and through a
// pseudo-terminal in real time (what the user sees).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "pc/machine.h"
#include "shell/command_interpreter.h"
#include "shell/machine_programs.h"
#include "terminal_rig.h"

namespace {

constexpr uint8_t SCAN_A = 0x1E, SCAN_BACKSPACE = 0x0E, BREAK = 0x80;
constexpr uint32_t FIRST_ROW = 0xB8000;

char CellAt(pc::Machine& m, int column) {
  return char(m.memory().read8(FIRST_ROW + uint32_t(column) * 2));
}

void BootToFirstPrompt(benchmark::State& state) {
  for (auto _ : state) {
    pc::Machine m{pc::MachineConfig{}};
    shell::RegisterMachinePrograms(m);
    shell::BootCommandInterpreter(m);
    m.runUntilIdle();
    if (CellAt(m, 2) != '\\') state.SkipWithError("no prompt");
  }
}
BENCHMARK(BootToFirstPrompt)->Unit(benchmark::kMicrosecond);

void KeyToEchoAtPrompt(benchmark::State& state) {
  pc::Machine m{pc::MachineConfig{}};
  shell::RegisterMachinePrograms(m);
  shell::BootCommandInterpreter(m);
  m.runUntilIdle();
  // Each round types a letter and rubs it out again: two keys, two echoes.
  for (auto _ : state) {
    m.keyboard().queue(SCAN_A);
    m.keyboard().queue(SCAN_A | BREAK);
    m.runUntilIdle();
    if (CellAt(m, 4) != 'a') state.SkipWithError("the letter was not echoed");
    m.keyboard().queue(SCAN_BACKSPACE);
    m.keyboard().queue(SCAN_BACKSPACE | BREAK);
    m.runUntilIdle();
    if (CellAt(m, 4) != ' ') state.SkipWithError("the rub-out was not echoed");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 2);
}
BENCHMARK(KeyToEchoAtPrompt)->Unit(benchmark::kMicrosecond);

// Through the terminal: from the key's byte sent to the frame that writes its
// echo (the letter, or the blank that rubs it out) after the prompt.
void KeyToEchoThroughTerminal(benchmark::State& state) {
  constexpr int MISS_MS = 1000;
  bench::TerminalRig rig(true);
  std::string output;
  if (!rig.receiveUntil(output, "C:\\>", 10000)) {
    state.SkipWithError("no prompt within 10 s");
    return;
  }
  rig.drain(200);
  std::vector<double> latencies;
  bool letter = true;
  for (auto _ : state) {
    std::string frame;
    const auto start = bench::Clock::now();
    rig.send(letter ? "a" : "\x7f");
    const bool shown = rig.receiveUntil(frame, letter ? "a" : " ", MISS_MS);
    if (!shown) {
      state.SkipWithError("an echo did not arrive within 1 s");
      break;
    }
    latencies.push_back(std::chrono::duration<double>(bench::Clock::now() - start).count());
    state.SetIterationTime(latencies.back());
    rig.drain(20);
    letter = !letter;
  }
  if (!latencies.empty()) {
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_us"] = latencies[latencies.size() / 2] * 1e6;
    state.counters["p99_us"] = latencies[latencies.size() * 99 / 100] * 1e6;
  }
}
BENCHMARK(KeyToEchoThroughTerminal)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
