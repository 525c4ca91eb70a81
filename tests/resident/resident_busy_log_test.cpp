// File logging left on from an earlier pop-up meets a pop-up over a busy DOS:
// every DOS call is refused, so the step cannot be filed; the tape names the
// refusal as DOS's access denied, and what was filed before stays.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "resident/resident_machine.h"

namespace resident_test {
namespace {

std::string Padded(std::string text) {
  text.resize(29, ' ');
  return text;
}

TEST(ResidentBusyLog, AStepOverABusyDosIsRefusedAsAccessDenied) {
  ResidentMachine r;
  r.Boot("EMS");
  r.HotKey();
  ASSERT_TRUE(r.CalculatorShown());
  r.Click(12, 60);  // File log on
  r.Keys("1+");
  r.Esc();
  const auto filed = [&] {
    std::ifstream in(r.drive.path() / "TALLYPOP.FIL", std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
  };
  const std::string before = filed();
  ASSERT_TRUE(before.starts_with(Padded("   1") + "\r\n") && before.ends_with("\x1A")) << before;

  r.pc.type("DOSBUSY 3\r");
  r.pc.runTicks(40);  // the command is read and DOSBUSY enters DOS
  r.pc.press(support::scan::RIGHT_SHIFT);
  r.pc.tap(support::scan::SPACE);
  r.pc.release(support::scan::RIGHT_SHIFT);
  r.pc.runTicks(12);  // the pop-up comes at the tenth busy tick
  r.pc.runUntilIdle();
  ASSERT_TRUE(r.CalculatorShown()) << r.Screen();
  r.Keys("2+");
  EXPECT_TRUE(r.Shows("DOS Error: 261   ")) << r.Screen();
  EXPECT_EQ(r.pc.text(4, 55, 5), "     ") << "file logging is off";
  r.Esc();
  EXPECT_EQ(filed(), before);
}

}  // namespace
}  // namespace resident_test
