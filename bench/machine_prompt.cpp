// The machine's command interpreter: from building the machine to its first
// prompt, and a key typed at the prompt to its echo on the screen (virtual
// time: the cost of the machine's own work).
#include <benchmark/benchmark.h>

#include "pc/machine.h"
#include "shell/command_interpreter.h"
#include "shell/machine_programs.h"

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

}  // namespace
