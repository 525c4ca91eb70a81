// A key through the calculator on the machine in virtual time, without a terminal:
// the emulated PC's own cost of a key (keyboard controller and BIOS, the timer chain
// at each wait, the calculator's work and its drawing into the text page). A round
// types 12+34= on the main keys and the keypad: eleven makes and breaks each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "data_dir.h"
#include "lifecycle/program_registration.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace {

constexpr uint8_t BREAK = 0x80;
constexpr uint32_t TEXT_PAGE = 0xB8000, TEXT_PAGE_BYTES = 80 * 25 * 2;
constexpr uint8_t ROUND[] = {0x02, 0x03, 0x4E, 0x04, 0x05, 0x0D};  // 1 2 keypad+ 3 4 =

void CalculatorKey(benchmark::State& state) {
  pc::MachineConfig config;
  config.dataDir = DataDir();
  pc::Machine m(config);
  lifecycle::RegisterTallypop(m);
  m.dos().boot("TALLYPOP", "");
  if (m.runUntilIdle().stop != pc::RunStop::IDLE) {
    state.SkipWithError("the calculator did not wait for a key");
    return;
  }
  const auto type = [&m](uint8_t scan) {
    m.keyboard().queue(scan);
    m.keyboard().queue(scan | BREAK);
    return m.runUntilIdle().stop == pc::RunStop::IDLE;
  };
  // The keys reach the calculator: its screen after 1 differs from that after 12+34=.
  const auto page = [&m] {
    const auto cells = m.memory().view(TEXT_PAGE, TEXT_PAGE_BYTES);
    return std::vector<uint8_t>(cells.begin(), cells.end());
  };
  type(ROUND[0]);
  const std::vector<uint8_t> first = page();
  for (const uint8_t scan : std::span(ROUND).subspan(1)) type(scan);
  if (page() == first) {
    state.SkipWithError("the keys changed nothing on the screen");
    return;
  }
  for (auto _ : state) {
    for (const uint8_t scan : ROUND) {
      if (!type(scan)) {
        state.SkipWithError("the calculator stopped waiting for keys");
        return;
      }
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(std::size(ROUND)));
}
BENCHMARK(CalculatorKey)->Unit(benchmark::kMicrosecond);

}  // namespace
