// A sleeping TALLYPOP costs the idle machine no ticks: its timer and idle
// handlers let the ticks pass unseen until a hot key asks for a pop-up, and
// the pop-up still comes at once after a long sleep. Popped up and waiting for a
// key it costs none either, unless a routine in the live chain counts ticks.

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

// The calculator popped up over the prompt and left alone: the ticks pass unseen
// and are caught up (a routine that declares its rule is handed them), the BIOS
// count keeps pace, and the calculator still takes the next key at once.
TEST(ResidentIdle, ThePoppedUpCalculatorLetsTicksPassAndCatchesThemUp) {
  constexpr uint64_t IDLE = 100000;  // about an hour and a half
  for (const char* option : {"ems", "disk", "dos"}) {
    SCOPED_TRACE(option);
    ResidentMachine r;
    r.Boot(option);
    r.HotKey();
    ASSERT_TRUE(r.CalculatorShown()) << r.Screen();
    r.pc.runUntilIdle();  // the window's opening pauses are over
    EXPECT_EQ(r.pc.m.ticksSkippable(), pc::TICKS_NEVER_DUE);
    // A routine on 1Ch that tells the ticks it ran from the ticks it was handed.
    const pc::Far chained = r.pc.m.vector(0x1C);
    uint64_t ran = 0, handed = 0;
    const pc::Far counter = r.pc.m.romRoutine([&](pc::Regs& regs) {
      ++ran;
      r.pc.m.callInterrupt(chained, regs);
    });
    r.pc.m.declareTickCatchUp(counter, {.ticksUntilDue = [] { return pc::TICKS_NEVER_DUE; },
                                        .catchUp = [&](uint64_t n) { handed += n; },
                                        .passesTo = [&] { return chained; }});
    r.pc.m.setVector(0x1C, counter);
    const uint64_t before = r.pc.m.ticks();
    const uint32_t count = r.pc.peek32(pc::Far{pc::BDA_SEGMENT, pc::bda::TICK_COUNT});
    r.pc.runTicks(IDLE);
    r.pc.m.setVector(0x1C, chained);
    EXPECT_EQ(r.pc.m.ticks(), before + IDLE);
    EXPECT_EQ(r.pc.peek32(pc::Far{pc::BDA_SEGMENT, pc::bda::TICK_COUNT}), uint32_t(count + IDLE));
    EXPECT_EQ(ran + handed, IDLE);
    EXPECT_LE(ran, 2u) << "woken tick by tick";
    r.Keys("6+7=");
    EXPECT_EQ(r.Display(), "                       13");
    r.Esc();
    EXPECT_FALSE(r.CalculatorShown());
  }
}

// A routine hooked into the live 1Ch chain while the calculator is popped up, as a
// program counting ticks would hook it, without a catch-up rule: the machine
// keeps every tick coming and the routine sees each one.
TEST(ResidentIdle, APoppedUpCalculatorUnderATickCountingHookKeepsEveryTick) {
  constexpr uint64_t IDLE = 2000;
  ResidentMachine r;
  r.Boot("ems");
  r.HotKey();
  ASSERT_TRUE(r.CalculatorShown()) << r.Screen();
  r.pc.runUntilIdle();
  const pc::Far chained = r.pc.m.vector(0x1C);
  uint64_t seen = 0;
  r.pc.m.setVector(0x1C, r.pc.m.romRoutine([&](pc::Regs& regs) {
    ++seen;
    r.pc.m.callInterrupt(chained, regs);
  }));
  EXPECT_EQ(r.pc.m.ticksSkippable(), 0u);
  const uint64_t before = r.pc.m.ticks();
  r.pc.runTicks(IDLE);
  r.pc.m.setVector(0x1C, chained);
  EXPECT_EQ(r.pc.m.ticks(), before + IDLE);
  EXPECT_EQ(seen, IDLE);
  EXPECT_EQ(r.pc.m.ticksSkippable(), pc::TICKS_NEVER_DUE);  // the hook gone, skipping again
  r.Keys("2+3=");
  EXPECT_EQ(r.Display(), "                        5");
}

}  // namespace
}  // namespace resident_test
