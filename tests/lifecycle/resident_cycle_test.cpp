// TALLYPOP resident in each parking mode: installed from a host program,
// popped up over it by the hot key, worked, put back to sleep, and its state
// kept across many sleeps.

#include <gtest/gtest.h>

#include "lifecycle/resident_fixture.h"

namespace lifecycle_test {
namespace {

TEST(ResidentCycle, InstallsPopsUpAndSleepsAgain) {
  for (const char* option : {" EMS", " DISK", " DOS"}) {
    SCOPED_TRACE(option);
    ResidentPc r;
    uint16_t code = 0;
    std::string line;
    r.BootHost([&](HostIo& io) {
      code = io.Run("TALLYPOP", option);
      line = io.ReadLine();
    });
    EXPECT_EQ(code, 0x0300) << "stays resident";
    EXPECT_EQ(r.pc.rowText(1).substr(0, 53),
              "TALLYPOP is Loaded into Memory and is Going to Sleep.");
    r.HotKey();
    ASSERT_TRUE(r.CalculatorShown());
    r.Type("2+3=");
    EXPECT_EQ(r.Display(), "                        5");
    r.Esc();
    EXPECT_FALSE(r.CalculatorShown());
    r.HotKey();
    ASSERT_TRUE(r.CalculatorShown());
    EXPECT_EQ(r.Display(), "                        5") << "the state survived the sleep";
    r.Esc();
  }
}

}  // namespace
}  // namespace lifecycle_test
