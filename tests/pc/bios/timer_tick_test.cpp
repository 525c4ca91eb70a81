// The timer tick: the count at 0040:006C, its midnight roll-over, int 1Ch on
// every tick, and the end of interrupt that lets the next tick in.
#include <gtest/gtest.h>

#include "support/test_pc.h"

namespace pc {
namespace {

using support::TestPc;

// A program that only waits for time to pass.
void BootIdleLoop(TestPc& t) {
  t.boot([&t] {
    for (;;) t.m.halt(HaltReason::TIME);
  });
}

TEST(TimerTick, CountsTicksAndCallsInt1CEachTime) {
  TestPc t;
  int userTicks = 0;
  t.m.setVector(0x1C, t.m.romRoutine([&](Regs&) { ++userTicks; }));
  BootIdleLoop(t);
  t.runTicks(5);
  EXPECT_EQ(t.peek32(Far{BDA_SEGMENT, bda::TICK_COUNT}), 5u);
  EXPECT_EQ(userTicks, 5);
  EXPECT_EQ(t.m.pic().inService(), 0);
  t.runTicks(10);
  EXPECT_EQ(t.peek32(Far{BDA_SEGMENT, bda::TICK_COUNT}), 15u);
  EXPECT_EQ(userTicks, 15);
}

TEST(TimerTick, RollsOverAtMidnightAndSetsTheFlag) {
  TestPc t;
  t.bda().setDword(bda::TICK_COUNT, TICKS_PER_DAY - 2);
  BootIdleLoop(t);
  t.runTicks(1);
  EXPECT_EQ(t.peek32(Far{BDA_SEGMENT, bda::TICK_COUNT}), TICKS_PER_DAY - 1);
  EXPECT_EQ(t.bda().byte(bda::MIDNIGHT), 0);
  t.runTicks(1);
  EXPECT_EQ(t.peek32(Far{BDA_SEGMENT, bda::TICK_COUNT}), 0u);
  EXPECT_EQ(t.bda().byte(bda::MIDNIGHT), 1);
}

TEST(TimerTick, HookChainingToTheBiosStillCounts) {
  // A handler in front that chains to the saved vector, as resident programs do.
  TestPc t;
  const Far bios = t.m.vector(0x08);
  int hooked = 0;
  t.m.setVector(0x08, t.m.romRoutine([&](Regs& r) {
    ++hooked;
    t.m.callInterrupt(bios, r);
  }));
  BootIdleLoop(t);
  t.runTicks(3);
  EXPECT_EQ(hooked, 3);
  EXPECT_EQ(t.peek32(Far{BDA_SEGMENT, bda::TICK_COUNT}), 3u);
}

}  // namespace
}  // namespace pc
