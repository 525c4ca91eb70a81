// Every paste's whole text reaches the host's clipboard watcher through the
// machine's paste channel, whoever takes the paste: the host of a calculator that
// runs once, or a DOS program typed the PC's fifteen keys. Leaving without Paste
// copies nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lifecycle/resident_fixture.h"

namespace lifecycle_test {
namespace {

constexpr int PASTE[] = {12, 42};
constexpr const char* WHOLE = "1.2193262210029E+15";
constexpr uint8_t SCAN_PAD_TIMES = 0x37;

// 12345678 x 98765432 =, whose display is 1.2193262210029D+15.
void Product(support::TestPc& pc) {
  support::TypeKeys(pc, "12345678");
  pc.tap(SCAN_PAD_TIMES);
  support::TypeKeys(pc, "98765432=");
}

TEST(ClipboardCopy, RunOnceCopiesTheWholeValueItPastes) {
  ProgramPc p;
  std::vector<std::string> copies;
  p.pc.m.pastes().watchClipboard([&](std::string_view text) { copies.emplace_back(text); });
  p.pc.m.pastes().accept(pc::HOST_PSP);
  p.Boot();
  p.pc.runUntilIdle();
  Product(p.pc);
  EXPECT_TRUE(copies.empty()) << "nothing before the Paste key";
  p.pc.click(PASTE[0], PASTE[1]);
  EXPECT_EQ(copies, std::vector<std::string>{WHOLE});
}

TEST(ClipboardCopy, ADosProgramTypedTheKeysStillGivesTheClipboardTheWholeValue) {
  ResidentPc r;
  std::vector<std::string> copies;
  r.pc.m.pastes().watchClipboard([&](std::string_view text) { copies.emplace_back(text); });
  r.BootHost([&](HostIo& io) {
    io.Run("TALLYPOP", " EMS");
    io.ReadLine();
  });
  r.HotKey();
  ASSERT_TRUE(r.CalculatorShown());
  r.Type("2+3=");
  r.Esc();
  EXPECT_TRUE(copies.empty()) << "Esc copies nothing";
  r.HotKey();
  Product(r.pc);
  r.ClickPaste();
  EXPECT_EQ(copies, std::vector<std::string>{WHOLE});
  // The program's line input echoes what it was typed.
  bool echoed = false;
  for (int row = 1; row <= 25; ++row)
    echoed = echoed || r.pc.rowText(row).find("1.21932622D+15") != std::string::npos;
  EXPECT_TRUE(echoed) << "the program gets the PC's fifteen keys";
}

}  // namespace
}  // namespace lifecycle_test
