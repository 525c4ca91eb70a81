#pragma once
// A machine in virtual time with the device services, a fresh CalcState and
// the step logger, plus reading text rows back from colour video memory.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "devices/device_services.h"
#include "engine/calc_state.h"
#include "engine/window_fields.h"
#include "lifecycle/step_log.h"
#include "pc/machine.h"

namespace lifecycle_test {

inline constexpr uint16_t DATA_SEG = 0x2000;
inline constexpr uint16_t SCRATCH_OFF = 0xF000;

class LogFixture : public ::testing::Test {
 protected:
  explicit LogFixture(pc::MachineConfig config = {}) : m(config) { engine::InitCalcState(s); }

  // Row r, columns c to c + n - 1 of page 0 at B800:0000.
  std::string Row(int r, int c = 42, int n = 29) {
    std::string text;
    for (int i = 0; i < n; ++i)
      text += char(m.memory().read8(0xB8000 + (r - 1) * 160 + (c - 1 + i) * 2));
    return text;
  }
  int Attr(int r, int c) { return m.memory().read8(0xB8000 + (r - 1) * 160 + (c - 1) * 2 + 1); }
  std::string Display() { return Row(3, 12, 25); }

  // Puts text right-justified on the display line and logs it with `op`.
  void Log(std::string_view text, std::string_view op = "") {
    engine::ShowRight(calc, text);
    s.TapeOperator = op;
    log.LogStep(s, s.TapeOperator);
  }
  std::string History(int k) { return std::string(s.HistoryLog[k].data(), engine::LINE_WIDTH); }

  static std::string Padded(std::string text) {
    text.resize(engine::LINE_WIDTH, ' ');
    return text;
  }

  pc::Machine m;
  devices::DeviceServices dev{m, DATA_SEG, SCRATCH_OFF};
  engine::CalcState s{};
  lifecycle::TapeState tape{};
  lifecycle::StepLog log{dev, tape};
  engine::Calculator calc{s, dev, log};
};

}  // namespace lifecycle_test
