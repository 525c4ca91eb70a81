// The shift flags at 0040:0017 and 0040:0018 (and the right-hand keys at 96h),
// the lock toggles, Insert, functions 02h and 12h, and Ctrl-Break.
#include <gtest/gtest.h>

#include <vector>

#include "support/test_pc.h"

namespace pc {
namespace {

using support::TestPc;
namespace scan = support::scan;

using scan::E0;
using scan::Up;

// The bytes at 0040:0017, 0040:0018 and 0040:0096, in that order. The defaulted comparison lets a
// whole row of the table be checked at once.
struct Flags {
  uint8_t f17, f18, f96;
  friend bool operator==(const Flags&, const Flags&) = default;
};

// Each call starts a new machine, so no held key or toggle carries over from one sequence to the
// next. The third byte is masked to the two right-hand keys because it also holds the enhanced
// keyboard bit, which depends on the configuration.
Flags After(std::vector<uint8_t> codes) {
  TestPc t;
  t.m.keyboard().queue(codes);
  t.deliver();
  return {t.bda().byte(bda::SHIFT_FLAGS), t.bda().byte(bda::SHIFT_FLAGS_2),
          uint8_t(t.bda().byte(bda::KEYBOARD_FLAGS_3) & (kbd3::RIGHT_CTRL | kbd3::RIGHT_ALT))};
}

// Either Ctrl sets 04h in the first byte, but only the left one shows in the second and only the
// right one in the third. With both down and the left released, 04h therefore stays while 01h
// goes. A lock toggles on the first make code only: three Caps Lock makes in a row leave it on,
// while make, release, make turns it off again with the held bit 40h still set.
TEST(ShiftState, HeldKeysAndTogglesSetTheirBits) {
  const struct {
    const char* name;
    std::vector<uint8_t> codes;
    Flags want;
  } cases[] = {
      {"Right Shift", {scan::RIGHT_SHIFT}, {0x01, 0, 0}},
      {"Left Shift", {scan::LEFT_SHIFT}, {0x02, 0, 0}},
      {"Left Ctrl", {scan::CTRL}, {0x04, 0x01, 0}},
      {"Right Ctrl", {E0, scan::CTRL}, {0x04, 0, kbd3::RIGHT_CTRL}},
      {"Left Alt", {scan::ALT}, {0x08, 0x02, 0}},
      {"Right Alt", {E0, scan::ALT}, {0x08, 0, kbd3::RIGHT_ALT}},
      {"both Ctrl, left released",
       {scan::CTRL, E0, scan::CTRL, Up(scan::CTRL)},
       {0x04, 0, kbd3::RIGHT_CTRL}},
      {"both Ctrl released",
       {scan::CTRL, E0, scan::CTRL, Up(scan::CTRL), E0, Up(scan::CTRL)},
       {0, 0, 0}},
      {"Shift released", {scan::LEFT_SHIFT, Up(scan::LEFT_SHIFT)}, {0, 0, 0}},
      {"Caps Lock held", {scan::CAPS_LOCK}, {0x40, 0x40, 0}},
      {"Caps Lock typematic", {scan::CAPS_LOCK, scan::CAPS_LOCK, scan::CAPS_LOCK}, {0x40, 0x40, 0}},
      {"Caps Lock twice", {scan::CAPS_LOCK, Up(scan::CAPS_LOCK), scan::CAPS_LOCK}, {0, 0x40, 0}},
      {"Num Lock", {scan::NUM_LOCK, Up(scan::NUM_LOCK)}, {0x20, 0, 0}},
      {"Scroll Lock", {scan::SCROLL_LOCK, Up(scan::SCROLL_LOCK)}, {0x10, 0, 0}},
      {"Insert held", {scan::INSERT}, {0x80, 0x80, 0}},
      {"grey Insert", {E0, scan::INSERT, E0, Up(scan::INSERT)}, {0x80, 0, 0}},
      {"Num Lock keypad 0 is no Insert",
       {scan::NUM_LOCK, Up(scan::NUM_LOCK), scan::INSERT},
       {0x20, 0, 0}},
      {"SysReq held", {0x54}, {0, 0x04, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(After(c.codes), c.want) << c.name;
}

// The second make code is a typematic repeat. It neither toggles Insert back off nor adds another
// 5200h word, and the toggle stays on after the release.
TEST(ShiftState, InsertTogglesOncePerPressAndTypesItsKey) {
  TestPc t;
  t.m.keyboard().queue(std::vector<uint8_t>{scan::INSERT, scan::INSERT, Up(scan::INSERT)});
  t.deliver();
  EXPECT_EQ(t.bufferedKeys(), std::vector<uint16_t>{0x5200});
  EXPECT_EQ(t.bda().byte(bda::SHIFT_FLAGS), shift::INSERT_ON);
}

TEST(ShiftState, FunctionsTwoAndTwelveReportTheFlags) {
  TestPc t;
  t.m.keyboard().queue(
      std::vector<uint8_t>{E0, scan::CTRL, scan::ALT, scan::CAPS_LOCK, 0x54, scan::RIGHT_SHIFT});
  t.deliver();
  Regs r;
  r.setAh(0x02);
  t.m.int86(0x16, r);
  EXPECT_EQ(r.al(), 0x40 | 0x08 | 0x04 | 0x01);
  // AL repeats the first flag byte, here 4Dh, but AH is no plain copy of the second. Right Ctrl
  // takes the place 04h there, so SysReq, which is 04h in the byte at 0040:0018, is reported as
  // 80h. The four bits together make C6h.
  r.ax = 0x1200;
  t.m.int86(0x16, r);
  EXPECT_EQ(r.al(), 0x40 | 0x08 | 0x04 | 0x01);
  // Right Ctrl 04h, left Alt 02h, Caps held 40h, SysReq held 80h.
  EXPECT_EQ(r.ah(), 0x04 | 0x02 | 0x40 | 0x80);
}

// Both settings are tried, since a bit that is simply always set would pass with the first alone.
TEST(ShiftState, EnhancedKeyboardBitFollowsTheConfiguration) {
  for (const bool enhanced : {true, false}) {
    MachineConfig config;
    config.enhancedKeyboard = enhanced;
    TestPc t(config);
    EXPECT_EQ(t.bda().test(bda::KEYBOARD_FLAGS_3, kbd3::ENHANCED), enhanced);
  }
}

// Both key combinations use the Scroll Lock scan code, with an E0h prefix for Pause. The buffer
// must be empty when the int 1Bh handler runs, and the 0000h word is seen only afterwards, as the
// single key left.
TEST(CtrlBreak, FlushesTypeAheadStoresBreakWordAndCallsInt1B) {
  const struct {
    const char* name;
    std::vector<uint8_t> codes;
  } cases[] = {
      {"Ctrl+Scroll Lock", {scan::CTRL, scan::SCROLL_LOCK, Up(scan::SCROLL_LOCK), Up(scan::CTRL)}},
      {"Ctrl+Pause", {scan::CTRL, E0, scan::SCROLL_LOCK, E0, Up(scan::SCROLL_LOCK)}},
  };
  for (const auto& c : cases) {
    TestPc t;
    int breaks = 0;
    std::vector<uint16_t> seenInHandler;
    t.m.setVector(0x1B, t.m.romRoutine([&](Regs&) {
      ++breaks;
      seenInHandler = t.bufferedKeys();
    }));
    t.type("ab");
    t.m.keyboard().queue(c.codes);
    t.deliver();
    // This count also gives the next check its meaning: the list of keys starts out empty and
    // would look right if the handler had not run at all.
    EXPECT_EQ(breaks, 1) << c.name;
    EXPECT_TRUE(seenInHandler.empty()) << c.name;
    EXPECT_EQ(t.bufferedKeys(), std::vector<uint16_t>{0x0000}) << c.name;
    EXPECT_TRUE(t.bda().test(bda::BREAK_FLAG, 0x80)) << c.name;
    // Scroll Lock pressed with Ctrl must not work as a toggle as well.
    EXPECT_EQ(t.bda().byte(bda::SHIFT_FLAGS) & shift::SCROLL_ON, 0) << c.name;
  }
}

// The program waits only for time, so it would finish without any key if Pause did not hold it.
TEST(Pause, ProgramWaitsUntilTheNextKeyWhichIsDropped) {
  TestPc t;
  bool done = false;
  t.boot([&] {
    t.m.sti();
    for (int i = 0; i < 3; ++i) t.m.halt(HaltReason::TIME);
    done = true;
  });
  // Pause sends its make and release codes together as one sequence of six bytes, so nothing
  // follows when the key is let go and the state lasts until another key arrives.
  t.m.keyboard().queue(std::vector<uint8_t>{0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5});
  EXPECT_EQ(t.runUntilIdle().stop, RunStop::IDLE);
  EXPECT_FALSE(done);
  EXPECT_TRUE(t.bda().test(bda::SHIFT_FLAGS_2, shift2::PAUSE));
  t.type("q");
  EXPECT_EQ(t.runUntilIdle().stop, RunStop::EXITED);
  EXPECT_TRUE(done);
  EXPECT_FALSE(t.bda().test(bda::SHIFT_FLAGS_2, shift2::PAUSE));
  // The "q" ends the pause and is used up by it; the program must not find it in the buffer.
  EXPECT_TRUE(t.bufferedKeys().empty());
}

}  // namespace
}  // namespace pc
