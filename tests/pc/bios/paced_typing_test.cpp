// Paced typing, as the terminal types: the next key and a modifier's release
// wait until the program has taken the key before, a key's own release does not.
#include <gtest/gtest.h>

#include "support/test_pc.h"

namespace pc {
namespace {

using support::TestPc;
namespace scan = support::scan;

TEST(PacedTyping, ShiftStaysDownUntilTheShiftedKeyIsTaken) {
  TestPc t;
  t.m.keyboard().setPaced(true);
  uint16_t key = 0;
  uint8_t shiftWhenRead = 0;
  t.boot([&] {
    for (int i = 0; i < 3; ++i) t.m.halt(HaltReason::TIME);  // busy for a while
    Regs flags;
    flags.ax = 0x0200;
    t.m.int86(0x16, flags);
    shiftWhenRead = flags.al();
    Regs take;
    take.ax = 0x0000;
    t.m.int86(0x16, take);
    key = take.ax;
  });
  t.type("+");  // Left Shift around "="
  EXPECT_EQ(t.runUntilIdle().stop, RunStop::EXITED);
  EXPECT_EQ(key, 0x0D2B);
  EXPECT_TRUE(shiftWhenRead & 0x02) << "the shift was released before the key was read";
}

TEST(PacedTyping, AKeysReleaseFollowsAtOnceTheNextKeyWaits) {
  TestPc t;
  t.m.keyboard().setPaced(true);
  t.boot([&] {
    for (;;) t.m.halt(HaltReason::TIME);  // never reads
  });
  t.tap(0x1E);  // a
  t.tap(0x30);  // b
  t.runTicks(10);
  EXPECT_EQ(t.bufferedKeys().size(), 1u);
  // "a" is up (its release went through), "b" waits whole on the host side.
  EXPECT_EQ(t.m.keyboard().pendingCount(), 2u);
}

}  // namespace
}  // namespace pc
