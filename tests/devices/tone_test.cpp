// Beep, the tick delay and typing into the BIOS keyboard buffer.
#include <gtest/gtest.h>

#include "device_fixture.h"

namespace devices_test {
namespace {

constexpr pc::Far TICKS{0x40, 0x6C};

TEST(Beep, LeavesPort61AsItFoundItAndTakesTwelveTicks) {
  for (uint8_t found : {uint8_t(0x00), uint8_t(0x01), uint8_t(0x0C)}) {
    DevicePc d;
    d.pc.m.ports().out(0x61, found);
    const uint8_t before = d.pc.m.ports().in(0x61);
    const uint32_t start = d.mem().read32(TICKS);
    d.dev.tone().Beep();
    EXPECT_EQ(d.pc.m.ports().in(0x61), before) << int(found);
    const uint32_t took = d.mem().read32(TICKS) - start;
    EXPECT_GE(took, 11u);
    EXPECT_LE(took, 12u);
  }
}

TEST(Beep, SpeakerIsOnDuringTheTones) {
  DevicePc d;
  d.pc.boot([&] { d.dev.tone().Beep(); });
  d.pc.runTicks(3);
  EXPECT_EQ(d.pc.m.ports().in(0x61) & 3, 3);
  d.pc.runTicks(20);
  EXPECT_EQ(d.pc.m.ports().in(0x61) & 3, 0);
}

TEST(WaitTicks, ReturnsAfterNChangesOfTheTickCount) {
  for (int16_t n : {int16_t(1), int16_t(5)}) {
    DevicePc d;
    bool done = false;
    d.pc.boot([&] {
      d.dev.tone().WaitTicks(n);
      done = true;
    });
    d.pc.runTicks(uint64_t(n - 1));
    EXPECT_FALSE(done) << n;
    d.pc.runTicks(1);
    EXPECT_TRUE(done) << n;
  }
  DevicePc d;
  const uint64_t start = d.pc.m.ticks();
  d.dev.tone().WaitTicks(0);
  d.dev.tone().WaitTicks(-3);
  EXPECT_EQ(d.pc.m.ticks(), start);
}

TEST(WaitTicks, CountsChangesNotTheValue) {
  DevicePc d;
  // A tick count near its midnight reset still gives n changes.
  d.mem().write32(TICKS, 0xFFFFFFFE);
  const uint32_t start = d.pc.m.ticks();
  d.dev.tone().WaitTicks(3);
  EXPECT_EQ(d.pc.m.ticks() - start, 3u);
}

struct Buffer {
  DevicePc& d;
  void set(uint16_t head, uint16_t tail) {
    d.mem().write16(pc::Far{0x40, 0x1A}, head);
    d.mem().write16(pc::Far{0x40, 0x1C}, tail);
  }
  uint8_t at(uint16_t off) { return d.mem().read8(pc::Far{0x40, off}); }
  uint16_t tail() { return d.mem().read16(pc::Far{0x40, 0x1C}); }
};

TEST(StuffKeys, AppendsAtTheTailAndWrapsAfterSixty) {
  DevicePc d;
  Buffer b{d};
  b.set(30, 30);
  d.dev.tone().StuffKeys("12.5");
  EXPECT_EQ(b.at(30), '1');
  EXPECT_EQ(b.at(32), '2');
  EXPECT_EQ(b.at(34), '.');
  EXPECT_EQ(b.at(36), '5');
  EXPECT_EQ(b.tail(), 38);

  b.set(60, 60);
  d.dev.tone().StuffKeys("ab");
  EXPECT_EQ(b.at(60), 'a');
  EXPECT_EQ(b.at(30), 'b');
  EXPECT_EQ(b.tail(), 32);
  d.pc.deliver();
  pc::Regs r;
  d.pc.m.int86(0x16, r);
  EXPECT_EQ(r.al(), 'a');
}

TEST(StuffKeys, AStaleScanCodeInTheSlotLosesNoCharacter) {
  DevicePc d;
  Buffer b{d};
  // F12 and Ctrl+Up were read from these slots: scan codes only the extended
  // functions know, which the standard ones skip.
  d.mem().write16(pc::Far{0x40, 30}, 0x8600);
  d.mem().write16(pc::Far{0x40, 32}, 0x8D00);
  b.set(30, 30);
  d.dev.tone().StuffKeys("12");
  std::string typed;
  for (int i = 0; i < 2; ++i) {
    pc::Regs r;
    r.setAh(0x01);
    d.pc.m.int86(0x16, r);
    if (r.zero()) break;
    r.setAh(0x00);
    d.pc.m.int86(0x16, r);
    typed += char(r.al());
  }
  EXPECT_EQ(typed, "12");
}

TEST(StuffKeys, NeverOverwritesAWaitingKey) {
  DevicePc d;
  Buffer b{d};
  // Three keys wait (head 40, tail 46): twelve free slots, one of which stays free.
  b.set(40, 46);
  for (uint16_t off = 40; off < 46; off += 2) d.mem().write16(pc::Far{0x40, off}, 0x1E61);
  d.dev.tone().StuffKeys("0123456789ABCDEF");
  EXPECT_EQ(b.tail(), 38);  // the slot before the head stays free
  for (uint16_t off = 40; off < 46; off += 2) EXPECT_EQ(d.mem().read16(pc::Far{0x40, off}), 0x1E61);
  EXPECT_EQ(b.at(46), '0');
  EXPECT_EQ(b.at(60), '7');
  EXPECT_EQ(b.at(30), '8');
  EXPECT_EQ(b.at(36), 'B');
  d.dev.tone().StuffKeys("Z");  // full: nothing written
  EXPECT_EQ(b.tail(), 38);
  EXPECT_NE(b.at(38), 'Z');
}

}  // namespace
}  // namespace devices_test
