// A sleeping TALLYPOP costs the idle machine no ticks: its timer and idle
// handlers let the ticks pass unseen until a hot key asks for a pop-up, and
// the pop-up still comes at once after a long sleep.

#include <gtest/gtest.h>

#include "pc/tick_catch_up.h"
#include "resident/resident_machine.h"

namespace resident_test {
namespace {

TEST(ResidentIdle, TheSleepingCalculatorLetsTicksPassAndStillWakes) {
  for (const char* option : {"ems", "disk", "dos"}) {
    SCOPED_TRACE(option);
    ResidentMachine r;
    r.Boot(option);
    ASSERT_TRUE(r.Shows("C:\\>")) << r.Screen();
    EXPECT_EQ(r.pc.m.ticksSkippable(), pc::TICKS_NEVER_DUE);

    const uint64_t before = r.pc.m.ticks();
    r.pc.runTicks(100000);  // about an hour and a half at the prompt
    EXPECT_EQ(r.pc.m.ticks(), before + 100000);
    EXPECT_EQ(r.pc.peek32(pc::Far{pc::BDA_SEGMENT, pc::bda::TICK_COUNT}),
              uint32_t(before + 100000));

    r.HotKey();
    ASSERT_TRUE(r.CalculatorShown()) << r.Screen();
    r.Keys("6+7=");
    EXPECT_EQ(r.Display(), "                       13");
    r.Esc();
    EXPECT_FALSE(r.CalculatorShown());
    EXPECT_EQ(r.pc.m.ticksSkippable(), pc::TICKS_NEVER_DUE);
  }
}

}  // namespace
}  // namespace resident_test
