// One key through the key handler: a digit, an operator, the equals key.

#include <benchmark/benchmark.h>

#include <memory>

#include "devices/device_services.h"
#include "engine/calc_state.h"
#include "engine/calculator.h"
#include "engine/handle_key.h"
#include "pc/machine.h"

namespace {

// Times engine::HandleKey against a real machine and device services, with step logging stubbed
// out. Bench sets the calculator up once, Press puts the cursor on a key's cell, and the loop
// repeats one short sum.
class NullLogger : public engine::StepLogger {
 public:
  void LogStep(engine::CalcState&, engine::ShortText& op) override { op = "   "; }
  void ScrollHistory(engine::CalcState&) override {}
  void CloseLogFile(engine::CalcState&) override {}
};

struct Bench {
  pc::Machine machine;
  devices::DeviceServices devices{machine, 0x2000, 0};
  NullLogger logger;
  std::unique_ptr<engine::CalcState> state = std::make_unique<engine::CalcState>();
  // Must stay below state, devices and logger: members are built in declaration order, and *state
  // needs the allocated object.
  engine::Calculator calc{*state, devices, logger};

  Bench() {
    devices.screen().SetVideoSegment(devices::COLOUR_SEGMENT);
    engine::InitCalcState(*state);
  }
  // Key codes 38 (2), 35 (+) and 40 (=) by a cell each covers.
  void Press(int16_t row, int16_t col) {
    // With the key code zeroed, the cursor cell decides the key.
    state->KeyCode = 0;
    state->CursorRow = row;
    state->CursorCol = col;
    engine::HandleKey(calc);
  }
};

void BM_DigitOperatorEquals(benchmark::State& st) {
  Bench b;
  // One iteration is six presses, so the reported time covers six keys.
  for (auto _ : st) {
    b.Press(21, 16);  // 2
    b.Press(19, 34);  // +
    b.Press(21, 16);  // 2
    b.Press(21, 34);  // =
    b.Press(7, 34);   // Clear
    b.Press(7, 34);   // CLear all
    benchmark::DoNotOptimize(b.state->DisplayValue);
  }
}
BENCHMARK(BM_DigitOperatorEquals);

}  // namespace
