#pragma once
// A calculator on an emulated machine in virtual time, driven by key codes;
// the display and status lines are read back from video memory and every
// logged step is recorded.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/device_services.h"
#include "engine/calc_state.h"
#include "engine/calculator.h"
#include "engine/handle_key.h"
#include "engine/key_codes.h"
#include "pc/machine.h"

namespace engine {

struct LoggedStep {
  std::string displayLine;
  std::string tapeOperator;
};

// Records what LogStep is given, and puts the operator in its logged form.
class RecordingLogger : public StepLogger {
 public:
  explicit RecordingLogger(pc::Machine& m) : machine_(m) {}
  void LogStep(CalcState&, ShortText& tapeOperator) override;
  void ScrollHistory(CalcState&) override { ++scrolls; }
  void CloseLogFile(CalcState&) override { ++closes; }

  std::vector<LoggedStep> steps;
  int scrolls = 0;
  int closes = 0;

 private:
  pc::Machine& machine_;
};

std::string ScreenText(pc::Machine& m, int row, int col, int count);
uint8_t ScreenAttr(pc::Machine& m, int row, int col);

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();

  // Presses keypad key `code` (BACKSPACE_KEY for Backspace).
  void Press(int code);
  // Presses a sequence written as key codes.
  void Press(std::initializer_list<int> codes);
  // Types a number or word: digits, '.', 'A'..'F' map to their keys.
  void Type(const std::string& keys);
  // Runs a script of blank-separated tokens: a number or hex word is typed,
  // other tokens name keys ("+", "x", "=", "(", "Sto", "Hex", ...), "#n"
  // presses key code n.
  void Keys(const std::string& script);

  std::string DisplayLine() { return ScreenText(machine, 3, 12, 25); }
  std::string DisplayTrimmed();
  uint8_t DisplayAttr() { return ScreenAttr(machine, 3, 12); }
  std::string StatusLine() { return ScreenText(machine, 4, 42, 29); }

  pc::Machine machine;
  std::unique_ptr<devices::DeviceServices> devices;
  RecordingLogger logger{machine};
  std::unique_ptr<CalcState> state;
  CalcState& s;
  Calculator calc;
};

}  // namespace engine
