// A soak in virtual time: 10,000 pop-ups and returns in each parking mode over the
// command interpreter. Before the first pop-up and after every return the memory the
// calculator does not own (all of conventional memory above the data area but the
// resident's blocks) is compared with its first image, and every pop-up shows the
// value left on the display. A changed byte or value ends the run with an error.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "resident_rig.h"

namespace {

using bench_rig::ESC;
using bench_rig::MODES;
using bench_rig::ResidentRig;

constexpr int POPUPS = 10000;
constexpr uint32_t FIRST_BYTE = 0x600;  // past the vectors, the BIOS and DOS data areas
constexpr uint32_t LAST_BYTE = 0xA0000;
constexpr uint32_t DISPLAY = 0xB8000 + (3 - 1) * 160 + (12 - 1) * 2;

// Conventional memory with the resident's own blocks left out.
std::vector<uint8_t> OtherSide(ResidentRig& rig) {
  std::vector<bool> resident(LAST_BYTE, false);
  for (const pc::MemoryBlock& block : rig.machine.dos().memoryChain().blocks())
    if (const pc::Process* p = rig.machine.dos().process(block.owner); p && p->resident)
      for (uint32_t i = 0; i < uint32_t(block.size) * 16; ++i)
        if (block.segment * 16u + i < LAST_BYTE) resident[block.segment * 16u + i] = true;
  std::vector<uint8_t> bytes;
  const auto view = rig.machine.memory().view(0, LAST_BYTE);
  for (uint32_t i = FIRST_BYTE; i < LAST_BYTE; ++i)
    if (!resident[i]) bytes.push_back(view[i]);
  return bytes;
}

std::string Display(ResidentRig& rig) {
  std::string text;
  for (int i = 0; i < 25; ++i) text += char(rig.machine.memory().read8(DISPLAY + 2 * i));
  return text;
}

void PopUpSoak(benchmark::State& state) {
  ResidentRig rig(MODES[state.range(0)]);
  state.SetLabel(MODES[state.range(0)]);
  // Leave 1 + 3 = 4 on the display, then take the first image of the other side.
  rig.HotKey();
  rig.machine.runUntilIdle();
  for (uint8_t scan : {uint8_t(0x02), uint8_t(0x4E), uint8_t(0x04), uint8_t(0x0D)}) rig.Tap(scan);
  rig.machine.runUntilIdle();
  const std::string shown = Display(rig);
  rig.Tap(ESC);
  rig.machine.runUntilIdle();
  rig.machine.runTicks(2);
  const std::vector<uint8_t> first = OtherSide(rig);
  int64_t popups = 0;
  for (auto _ : state) {
    rig.HotKey();
    rig.machine.runUntilIdle();
    if (!rig.WindowShown() || Display(rig) != shown) {
      state.SkipWithError("the calculator's display changed");
      break;
    }
    rig.Tap(ESC);
    rig.machine.runUntilIdle();
    rig.machine.runTicks(2);
    if (OtherSide(rig) != first) {
      state.SkipWithError("a byte of the other side changed");
      break;
    }
    ++popups;
  }
  state.counters["popups"] = double(popups);
}
BENCHMARK(PopUpSoak)->DenseRange(0, 2)->Iterations(POPUPS)->Unit(benchmark::kMillisecond);

}  // namespace
