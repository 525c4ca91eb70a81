// Keypad keys in every mode: after each key the calculator's state holds no infinity
// or NaN, its counts stay in range, and no text reached its fixed capacity (where
// it would have been cut). The first byte picks the starting mode; each further byte
// is a key, 0 standing for Backspace.
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "devices/device_services.h"
#include "engine/calc_state.h"
#include "engine/calculator.h"
#include "engine/handle_key.h"
#include "engine/key_codes.h"
#include "fuzz/fuzz_check.h"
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

template <std::size_t N>
void CheckText(const FixedText<N>& text, const char* name) {
  FUZZ_CHECK_TEXT(text.size() < N, std::string(name) + " \"" + text.str() + "\"");
}

void CheckSound(const CalcState& s) {
  FUZZ_CHECK(s.ParenDepth >= 0 && s.ParenDepth <= PAREN_MAX);
  FUZZ_CHECK(s.StatArray[0] >= 0 && s.StatArray[0] <= STAT_MAX);
  for (double v : {s.DisplayValue, s.Accumulator, s.Operand, s.WorkValue, s.AbsValue, s.PermRate,
                   s.RandomParamA, s.RandomParamB, s.MemoryValue})
    FUZZ_CHECK(std::isfinite(v));
  for (int i = 0; i <= PAREN_MAX; ++i)
    FUZZ_CHECK(std::isfinite(s.ParenValue[i]) && std::isfinite(s.ParenOperand[i]));
  for (const calcmod::Complex& z :
       {s.ComplexA, s.ComplexB, s.ComplexC, s.ComplexD, s.ComplexE, s.ComplexF, s.ComplexG})
    FUZZ_CHECK(std::isfinite(z.re) && std::isfinite(z.im));
  for (int i = 1; i <= STAT_MAX; ++i) {
    FUZZ_CHECK(std::isfinite(s.StatArray[i]));
    if (i > s.StatArray[0]) FUZZ_CHECK(s.StatArray[i] == 0);
  }
#define TEXT(field) CheckText(s.field, #field)
  TEXT(DisplayText);
  TEXT(DisplayField);
  TEXT(MessageText);
  TEXT(TapeOperator);
  TEXT(PasteText);
  TEXT(RealPartText);
  TEXT(PowerText);
  TEXT(RootText);
  TEXT(LogBaseText);
  TEXT(MemoryText);
  TEXT(TableLine);
  TEXT(DateText);
  TEXT(TimeText);
  TEXT(DateOperand1);
  TEXT(DateOperand2);
  TEXT(YearsText);
  TEXT(MonthsText);
  TEXT(DaysText);
  TEXT(ErrorWord);
#undef TEXT
}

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
    CheckSound(*rig.state);
  }
  return 0;
}
