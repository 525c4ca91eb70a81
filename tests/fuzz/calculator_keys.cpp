// Keypad keys in every mode: after each key the calculator's state holds no infinity
// or NaN, its counts stay in range, and no text reached its fixed capacity (where
// it would have been cut). The first byte picks the starting mode; each further byte
// is a key, 0 standing for Backspace.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "devices/device_services.h"
#include "engine/calc_state.h"
#include "engine/calculator.h"
#include "engine/handle_key.h"
#include "engine/key_codes.h"
#include "fuzz/calc_state_check.h"
#include "pc/machine.h"

namespace {

using namespace engine;

class QuietLogger : public StepLogger {
 public:
  void LogStep(CalcState&, ShortText& tapeOperator) override { tapeOperator = "   "; }
  void ScrollHistory(CalcState&) override {}
  void CloseLogFile(CalcState&) override {}
};

struct Rig {
  pc::Machine machine{};
  devices::DeviceServices devices{machine, 0x2000, 0};
  QuietLogger logger;
  std::unique_ptr<CalcState> state = std::make_unique<CalcState>();
  Calculator calc{*state, devices, logger};
  std::array<std::pair<int16_t, int16_t>, LAST_KEY + 1> place{};

  Rig() {
    devices.screen().SetVideoSegment(devices::COLOUR_SEGMENT);
    InitCalcState(*state);
    for (int row = KEYMAP_FIRST_ROW; row <= KEYMAP_LAST_ROW; ++row)
      for (int col = KEYMAP_FIRST_COL; col <= KEYMAP_LAST_COL; ++col) {
        const int code = state->KeyMap[row][col];
        if (code >= ARC_KEY && code <= LAST_KEY) place[code] = {int16_t(row), int16_t(col)};
      }
  }

  void press(int code) {
    CalcState& s = *state;
    if (code == BACKSPACE_KEY) {
      s.KeyCode = BACKSPACE_KEY;
    } else {
      s.KeyCode = 0;
      s.CursorRow = place[code].first;
      s.CursorCol = place[code].second;
    }
    HandleKey(calc);
    s.SleepRequest = s.RemoveRequest = false;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Rig rig;
  static constexpr int START_KEYS[] = {DEC_KEY,   HEX_KEY,    BIN_KEY,     OCT_KEY,  COMPLEX_KEY,
                                       STATS_KEY, TO_RAD_KEY, TO_GRAD_KEY, DATE_KEY, TIME_KEY};
  if (size == 0 || size > 2000) return 0;
  InitCalcState(*rig.state);
  rig.press(START_KEYS[data[0] % 10]);
  for (size_t i = 1; i < size; ++i) {
    const int code = data[i] % (LAST_KEY + 1);
    rig.press(code == 0 ? BACKSPACE_KEY : code);
    fuzz::CheckCalcState(*rig.state);
  }
  return 0;
}
