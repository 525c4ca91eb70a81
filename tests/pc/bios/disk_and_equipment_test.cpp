// Disk calls that succeed and can be made slow, and the equipment word and
// memory size that interrupts 11h and 12h report.
#include <gtest/gtest.h>

#include "support/test_pc.h"

namespace pc {
namespace {

using support::TestPc;

TEST(Disk, EveryFunctionSucceeds) {
  TestPc t;
  for (const uint8_t function : {0x00, 0x01, 0x02, 0x03, 0x08}) {
    Regs r;
    r.setAh(function);
    r.setCarry(true);
    t.m.int86(0x13, r);
    EXPECT_EQ(r.ah(), 0) << int(function);
    EXPECT_FALSE(r.carry()) << int(function);
  }
  EXPECT_EQ(t.bios().diskCalls(), 5u);
}

TEST(Disk, SlowCallLetsTimerTicksArriveDuringIt) {
  TestPc t;
  t.bios().setDiskDelayTicks(3);
  uint32_t ticksDuringCall = 0;
  t.boot([&] {
    t.m.cli();  // the caller's flag does not keep the ticks out
    const uint32_t before = t.peek32(Far{BDA_SEGMENT, bda::TICK_COUNT});
    Regs r;
    r.setAh(0x02);
    t.m.int86(0x13, r);
    ticksDuringCall = t.peek32(Far{BDA_SEGMENT, bda::TICK_COUNT}) - before;
    EXPECT_FALSE(t.m.interruptsEnabled());
    t.m.sti();
  });
  EXPECT_EQ(t.runUntilIdle().stop, RunStop::EXITED);
  EXPECT_EQ(ticksDuringCall, 3u);
}

TEST(Equipment, WordAndMemorySizeFollowTheConfiguration) {
  const struct {
    Adapter adapter;
    bool mouse;
    uint16_t kib;
    uint16_t equipment;
  } cases[] = {
      {Adapter::VGA, true, 640, 0x0024},
      {Adapter::EGA, false, 512, 0x0020},
      {Adapter::CGA, false, 256, 0x0020},
      {Adapter::MDA, true, 640, 0x0034},
  };
  for (const auto& c : cases) {
    MachineConfig config;
    config.adapter = c.adapter;
    config.mouse = c.mouse;
    config.conventionalKiB = c.kib;
    TestPc t(config);
    Regs r;
    t.m.int86(0x11, r);
    EXPECT_EQ(r.ax, c.equipment);
    EXPECT_EQ(t.bda().word(bda::EQUIPMENT), c.equipment);
    t.m.int86(0x12, r);
    EXPECT_EQ(r.ax, c.kib);
  }
}

}  // namespace
}  // namespace pc
