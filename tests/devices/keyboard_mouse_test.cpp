// Reading keys and the mouse, and the key repeat generated from the tick.
#include <gtest/gtest.h>

#include <cstddef>

#include "device_fixture.h"
#include "pc/machine_fault.h"
#include "pc/mouse.h"

namespace devices_test {
namespace {

using support::scan::ALT;
constexpr uint8_t SCAN_A = 0x1E;

TEST(ReadKey, EmptyBufferCtrlBreakAndAKey) {
  DevicePc d;
  auto& in = d.dev.input();
  int16_t shift = -1, scan = -1, ch = -1;
  in.ReadKey(shift, scan, ch);
  EXPECT_EQ(shift | scan | ch, 0);

  d.mem().write16(pc::Far{0x40, 0x1E}, 0x0000);  // the Ctrl-Break entry
  d.mem().write16(pc::Far{0x40, 0x1A}, 0x1E);
  d.mem().write16(pc::Far{0x40, 0x1C}, 0x20);
  in.ReadKey(shift, scan, ch);
  EXPECT_EQ(scan, 0x46);
  EXPECT_EQ(ch, 0);

  d.pc.press(support::scan::LEFT_SHIFT);
  d.pc.tap(SCAN_A);
  d.pc.deliver();
  in.ReadKey(shift, scan, ch);
  EXPECT_EQ(scan, SCAN_A);
  EXPECT_EQ(ch, 'A');
  EXPECT_EQ(shift & 0x02, 0x02);
  EXPECT_TRUE(d.pc.bufferedKeys().empty());
}

TEST(ReadKeyAndMouse, KeyWinsOverButtonsAndClicksGiveTheCell) {
  DevicePc d;
  auto& in = d.dev.input();
  int16_t present = 0, count = 0;
  in.MouseReset(present, count);
  ASSERT_EQ(present, -1);
  EXPECT_GE(count, 2);
  d.pc.m.mouse().hostEvent(9, 4, 1);  // column 10, row 5, left button
  d.pc.deliver();

  d.pc.tap(SCAN_A);
  d.pc.deliver();
  int16_t buttons = -1, left = -1, right = -1, shift = -1, col = -1, row = -1;
  in.ReadKeyAndMouse(buttons, left, right, shift, col, row);
  EXPECT_EQ(col, SCAN_A);
  EXPECT_EQ(row, 'a');
  EXPECT_EQ(buttons | left | right, 0);
  EXPECT_EQ(d.pc.bufferedKeys().size(), 1u);  // never takes the key

  int16_t s = 0, c = 0, k = 0;
  in.ReadKey(s, c, k);
  in.ReadKeyAndMouse(buttons, left, right, shift, col, row);
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 0);
  EXPECT_EQ(col, 10);
  EXPECT_EQ(row, 5);
}

TEST(ReadKeyAndMouse, ExtendedCharacterE0ReadsAsZero) {
  DevicePc d;
  d.pc.tap(support::scan::UP, true);
  d.pc.deliver();
  int16_t buttons, left, right, shift, col, row;
  d.dev.input().ReadKeyAndMouse(buttons, left, right, shift, col, row);
  EXPECT_EQ(col, support::scan::UP);
  EXPECT_EQ(row, 0);
  int16_t s, scan, ch;
  d.dev.input().ReadKey(s, scan, ch);
  EXPECT_EQ(ch, 0xE0);  // ReadKey passes E0h on
}

TEST(ReadKey, ExtendedFunctionsOnlyForAnEnhancedKeyboardOutsideAnAltEntry) {
  // F12 is a key word only the extended functions report; the standard ones skip it.
  struct Case {
    bool enhanced;
    uint8_t altAccumulator;
    int16_t scan;
  };
  for (const Case c : {Case{true, 0, 0x86}, Case{true, 5, 0}, Case{false, 0, 0}}) {
    pc::MachineConfig config = Config();
    config.enhancedKeyboard = c.enhanced;
    DevicePc d(config);
    d.mem().write16(pc::Far{0x40, 0x1E}, 0x8600);
    d.mem().write16(pc::Far{0x40, 0x1A}, 0x1E);
    d.mem().write16(pc::Far{0x40, 0x1C}, 0x20);
    d.mem().write8(pc::Far{0x40, 0x19}, c.altAccumulator);
    int16_t buttons, left, right, shift, col, row;
    d.dev.input().ReadKeyAndMouse(buttons, left, right, shift, col, row);
    EXPECT_EQ(col, c.scan) << c.enhanced << int(c.altAccumulator);
    d.mem().write16(pc::Far{0x40, 0x1A}, 0x1E);  // the standard look took it out
    int16_t scan = -1, ch = -1;
    d.dev.input().ReadKey(shift, scan, ch);
    EXPECT_EQ(scan, c.scan) << c.enhanced << int(c.altAccumulator);
  }
}

TEST(ReadKeyAndMouse, RightButtonGivesTheCellToo) {
  DevicePc d;
  int16_t present = 0, count = 0;
  d.dev.input().MouseReset(present, count);
  d.pc.m.mouse().hostEvent(79, 24, 2);  // bottom-right cell, right button
  d.pc.deliver();
  int16_t buttons = -1, left = -1, right = -1, shift = -1, col = -1, row = -1;
  d.dev.input().ReadKeyAndMouse(buttons, left, right, shift, col, row);
  EXPECT_EQ(buttons, 2);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 2);
  EXPECT_EQ(col, 80);
  EXPECT_EQ(row, 25);
}

TEST(Mouse, ShowAndHideOnceAndNoMouse) {
  DevicePc d;
  auto& in = d.dev.input();
  in.MouseShow();  // no reset yet: nothing
  EXPECT_FALSE(in.PointerShown());
  int16_t present, count;
  in.MouseReset(present, count);
  in.MouseShow();
  in.MouseShow();
  EXPECT_TRUE(in.PointerShown());
  EXPECT_EQ(d.pc.m.mouse().cursorFlag(), 0);  // shown once: one hide undoes it
  in.MouseHide();
  EXPECT_EQ(d.pc.m.mouse().cursorFlag(), -1);

  pc::MachineConfig none = Config();
  none.mouse = false;
  DevicePc n(none);
  n.dev.input().MouseReset(present, count);
  EXPECT_EQ(present, 0);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(n.dev.input().MouseFound());

  // A vector into segment 0 names no driver and is never called.
  n.pc.m.setVector(0x33, pc::Far{0, 0x0100});
  n.dev.input().MouseReset(present, count);
  EXPECT_EQ(present, 0);
  EXPECT_FALSE(n.dev.input().MouseFound());
}

// A program that takes every key as soon as it arrives, recording the tick.
struct Reader {
  DevicePc& d;
  std::vector<std::pair<uint64_t, int16_t>> keys;
  bool stop = false;
  void start() {
    d.pc.boot([this] {
      while (!stop) {
        int16_t shift, scan, ch;
        d.dev.input().ReadKey(shift, scan, ch);
        if (scan != 0)
          keys.push_back({d.pc.m.ticks(), scan});
        else
          d.pc.m.halt(pc::HaltReason::TIME);
      }
    });
  }
};

// A program that only lets time pass, so that keys and ticks are delivered.
void Idle(DevicePc& d) {
  d.pc.boot([&d] {
    for (;;) d.pc.m.halt(pc::HaltReason::TIME);
  });
}

TEST(KeyRepeat, FirstRepeatAfterFiveTicksThenOnePerTick) {
  // A grey key reaches the BIOS as E0h and its make code, two interrupts;
  // the prefix alone must not count as a released key.
  struct Case {
    uint8_t scan;
    bool grey;
  };
  for (const Case c : {Case{SCAN_A, false}, Case{support::scan::UP, true}}) {
    DevicePc d;
    d.dev.input().KeyRepeatInstall(4, 1, 1, 0);
    Reader reader{d, {}, false};
    reader.start();
    d.pc.runTicks(1);
    d.pc.press(c.scan, c.grey);
    d.pc.runTicks(1);
    ASSERT_EQ(reader.keys.size(), 1u) << int(c.scan);
    const uint64_t down = reader.keys[0].first;
    // The keyboard's own typematic repeats are taken out again.
    for (int i = 0; i < 3; ++i) d.pc.press(c.scan, c.grey);
    d.pc.runTicks(9);
    d.pc.release(c.scan, c.grey);
    d.pc.runTicks(5);
    std::vector<uint64_t> at;
    for (auto& [tick, scan] : reader.keys) {
      EXPECT_EQ(scan, c.scan);
      at.push_back(tick - down);
    }
    ASSERT_GE(at.size(), 4u) << int(c.scan);
    EXPECT_EQ(at[1], 6u) << int(c.scan);  // five ticks wait, the sixth repeats
    for (size_t i = 2; i < at.size(); ++i) EXPECT_EQ(at[i], at[i - 1] + 1) << int(c.scan);
    const size_t whileHeld = at.size();
    d.pc.runTicks(5);
    EXPECT_EQ(reader.keys.size(), whileHeld) << int(c.scan);  // released: no more
  }
}

// The ticks, from the key's own arrival, at which a key held for `heldTicks` and
// then released comes out of the BIOS buffer. A reader that sleeps on input lets
// the machine skip the ticks the repeat only counts down; one that pauses a tick
// between looks lets every tick run.
std::vector<uint64_t> RepeatTicks(int16_t rate, bool sleepOnInput, uint64_t heldTicks,
                                  uint64_t* skippableAfterPress = nullptr) {
  DevicePc d;
  d.dev.input().KeyRepeatInstall(rate, 1, 1, 0);
  std::vector<uint64_t> at;
  d.pc.boot([&] {
    for (;;) {
      pc::Regs r;
      r.setAh(sleepOnInput ? 0x00 : 0x01);
      d.pc.m.int86(0x16, r);
      if (!sleepOnInput && r.zero()) {
        d.pc.m.halt(pc::HaltReason::TIME);
        continue;
      }
      if (!sleepOnInput) {
        r.setAh(0x00);
        d.pc.m.int86(0x16, r);
      }
      at.push_back(d.pc.m.ticks());
    }
  });
  d.pc.runTicks(3);
  d.pc.press(SCAN_A);
  d.pc.runTicks(1);
  if (skippableAfterPress) *skippableAfterPress = d.pc.m.ticksSkippable();
  d.pc.runTicks(heldTicks);
  d.pc.release(SCAN_A);
  d.pc.runTicks(20);
  std::vector<uint64_t> after;
  for (uint64_t tick : at) after.push_back(tick - (at.empty() ? 0 : at[0]));
  return after;
}

TEST(KeyRepeat, HeldKeyRepeatsOnTheSameTicksWhileTheReaderSleepsOnInput) {
  for (const int16_t rate : {int16_t(4), int16_t(2), int16_t(1)}) {
    uint64_t skippable = 0;
    const std::vector<uint64_t> slept = RepeatTicks(rate, true, 17, &skippable);
    EXPECT_EQ(slept, RepeatTicks(rate, false, 17)) << rate;
    EXPECT_GE(slept.size(), 4u) << rate;
    // Right after the press only the first delay counts down: those ticks are skipped.
    EXPECT_GT(skippable, 0u) << rate;
  }
}

TEST(KeyRepeat, NeverMoreThanKeysPerRepeatWaiting) {
  for (int16_t rate : {int16_t(4), int16_t(6)}) {
    DevicePc d;
    d.dev.input().KeyRepeatInstall(rate, 1, 1, 0);
    Idle(d);
    d.pc.press(SCAN_A);
    d.pc.runTicks(1);
    ASSERT_EQ(d.pc.bufferedKeys().size(), 1u);
    d.mem().write16(pc::Far{0x40, 0x1A}, d.mem().read16(pc::Far{0x40, 0x1C}));  // take it
    d.pc.runTicks(30);                                                          // then nobody reads
    EXPECT_EQ(d.pc.bufferedKeys().size(), size_t(rate > 4 ? rate - 3 : 1)) << rate;
  }
}

TEST(KeyRepeat, SlowerRatesLeaveGapsBetweenRepeats) {
  DevicePc d;
  d.dev.input().KeyRepeatInstall(2, 1, 1, 0);  // one repeat every third tick
  Reader reader{d, {}, false};
  reader.start();
  d.pc.press(SCAN_A);
  d.pc.runTicks(16);
  ASSERT_GE(reader.keys.size(), 3u);
  EXPECT_EQ(reader.keys[2].first - reader.keys[1].first, 3u);
}

TEST(KeyRepeat, AltKeypadEntryIsNotRepeated) {
  DevicePc d;
  d.dev.input().KeyRepeatInstall(4, 1, 1, 0);
  Idle(d);
  d.pc.press(ALT);
  d.pc.tap(0x4D);  // keypad 6
  d.pc.tap(0x4C);  // keypad 5
  d.pc.runTicks(10);
  d.pc.release(ALT);
  d.pc.runTicks(20);
  const auto keys = d.pc.bufferedKeys();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0] & 0xFF, 65);
}

TEST(KeyRepeat, ExtendedKeyRepeatsWithCharacterZero) {
  DevicePc d;
  d.dev.input().KeyRepeatInstall(4, 1, 1, 0);
  Idle(d);
  d.pc.press(support::scan::UP, true);
  d.pc.runTicks(1);
  const auto first = d.pc.bufferedKeys();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0], 0x48E0);
  d.mem().write16(pc::Far{0x40, 0x1A}, d.mem().read16(pc::Far{0x40, 0x1C}));  // take it
  d.pc.runTicks(8);
  const auto repeated = d.pc.bufferedKeys();
  ASSERT_EQ(repeated.size(), 1u);
  EXPECT_EQ(repeated[0], 0x4800);
}

TEST(KeyRepeat, InstallHooksOnceRemoveRestoresAndTerminateRemoves) {
  DevicePc d;
  auto& in = d.dev.input();
  const pc::Far v09 = d.pc.m.vector(0x09), v1C = d.pc.m.vector(0x1C), v21 = d.pc.m.vector(0x21);
  in.KeyRepeatInstall(4, 1, 1, 0);
  const pc::Far ours = d.pc.m.vector(0x09);
  EXPECT_NE(ours, v09);
  in.KeyRepeatInstall(6, 1, 1, 0);  // only the parameters change
  EXPECT_EQ(in.repeat().state().saved09, v09);
  EXPECT_EQ(in.repeat().state().KeysPerRepeat, 3);
  in.KeyRepeatRemove();
  EXPECT_EQ(d.pc.m.vector(0x09), v09);
  EXPECT_EQ(d.pc.m.vector(0x1C), v1C);
  EXPECT_EQ(d.pc.m.vector(0x21), v21);
  in.KeyRepeatInstall(4, 1, 1, 0);
  EXPECT_EQ(d.pc.m.vector(0x09), ours);

  // Function 4Ch passes through the DOS routine, which removes the repeat first.
  bool terminated = false;
  const pc::Far fake = d.pc.m.romRoutine([&](pc::Regs& r) { terminated = r.ah() == 0x4C; });
  in.KeyRepeatRemove();
  d.pc.m.setVector(0x21, fake);
  in.KeyRepeatInstall(4, 1, 1, 0);
  pc::Regs r;
  r.ax = 0x4C00;
  d.pc.m.int86(0x21, r);
  EXPECT_TRUE(terminated);
  EXPECT_FALSE(in.repeat().installed());
  EXPECT_EQ(d.pc.m.vector(0x21), fake);
}

// A program that hooked 1Ch over the repeat keeps its chain: Remove leaves
// that vector alone, and the repeat's hook in the chain only passes the tick
// on; the other two vectors are put back. Installed again, the hook repeats
// from where it is, without hooking 1Ch a second time.
TEST(KeyRepeat, RemoveLeavesAHookThatAnotherProgramHookedOver) {
  DevicePc d;
  auto& in = d.dev.input();
  const pc::Far v09 = d.pc.m.vector(0x09), v1C = d.pc.m.vector(0x1C), v21 = d.pc.m.vector(0x21);
  in.KeyRepeatInstall(4, 1, 1, 0);
  const pc::Far hook = d.pc.m.vector(0x1C);
  int otherTicks = 0;
  const pc::Far other = d.pc.m.romRoutine([&](pc::Regs& r) {
    ++otherTicks;
    d.pc.m.callInterrupt(hook, r);
  });
  d.pc.m.setVector(0x1C, other);
  in.KeyRepeatRemove();
  EXPECT_FALSE(in.repeat().installed());
  EXPECT_EQ(d.pc.m.vector(0x1C), other) << "not ours to take back";
  EXPECT_EQ(d.pc.m.vector(0x09), v09);
  EXPECT_EQ(d.pc.m.vector(0x21), v21);

  // Held keys, the first taken out of the buffer at once: what comes after it is
  // the repeat's.
  auto repeatsOfAHeldKey = [&d] {
    d.pc.press(SCAN_A);
    d.pc.runTicks(1);
    d.mem().write16(pc::Far{0x40, 0x1A}, d.mem().read16(pc::Far{0x40, 0x1C}));
    d.pc.runTicks(10);
    const size_t repeated = d.pc.bufferedKeys().size();
    d.pc.release(SCAN_A);
    d.pc.runTicks(1);
    d.mem().write16(pc::Far{0x40, 0x1A}, d.mem().read16(pc::Far{0x40, 0x1C}));
    return repeated;
  };
  Idle(d);
  EXPECT_EQ(repeatsOfAHeldKey(), 0u) << "removed: the hook passes ticks on, no repeat";
  EXPECT_GE(otherTicks, 10);

  in.KeyRepeatInstall(4, 1, 1, 0);
  EXPECT_EQ(d.pc.m.vector(0x1C), other);
  EXPECT_EQ(in.repeat().state().saved1C, v1C) << "what the hook passes on stays";
  EXPECT_GT(repeatsOfAHeldKey(), 0u) << "installed again: the held key repeats";
}

// The hooks and their state belong to the program's memory: the routines sit in
// the device area's slots, the state record is there too, and once that memory
// is released a vector still pointing at a hook is a machine fault.
TEST(KeyRepeat, HooksAndStateLiveInTheProgramsDeviceArea) {
  DevicePc d;
  d.dev.input().KeyRepeatInstall(6, 1, 1, 0);
  const uint32_t area = pc::Far{DATA_SEG, SCRATCH_OFF}.linear();
  for (const uint8_t vector : {0x09, 0x1C, 0x21}) {
    const uint32_t at = d.pc.m.vector(vector).linear();
    EXPECT_GE(at, area) << int(vector);
    EXPECT_LT(at, area + devices::DEVICE_AREA_BYTES) << int(vector);
  }
  const auto* state = reinterpret_cast<const uint8_t*>(&d.dev.input().repeat().state());
  const uint8_t* inArea = d.mem().view(area, devices::DEVICE_AREA_BYTES).data();
  EXPECT_GE(state, inArea);
  EXPECT_LT(state, inArea + devices::DEVICE_AREA_BYTES);
  EXPECT_EQ(
      d.mem().read16(area + devices::DEVICE_STATE_OFFSET + offsetof(devices::DeviceState, repeat) +
                     offsetof(devices::KeyRepeatState, KeysPerRepeat)),
      3);

  const pc::Far hook = d.pc.m.vector(0x1C);
  d.pc.m.releaseNatives(area, devices::DEVICE_AREA_BYTES);
  pc::Regs r;
  EXPECT_THROW(d.pc.m.callInterrupt(hook, r), pc::MachineFault);
}

TEST(KeyRepeat, IndicatorsFollowTheLockToggles) {
  DevicePc d;
  d.dev.input().KeyRepeatInstall(4, 2, 10, 0x70);
  Idle(d);
  EXPECT_EQ(d.pc.text(2, 10, 11, 0), "           ");
  struct Step {
    uint8_t scan;
    bool grey;
    const char* shown;
  };
  for (const Step s : {Step{support::scan::CAPS_LOCK, false, "Cap        "},
                       Step{support::scan::NUM_LOCK, false, "Cap Num    "},
                       Step{support::scan::INSERT, true, "Cap Num Ins"},
                       Step{support::scan::CAPS_LOCK, false, "    Num Ins"},
                       Step{support::scan::NUM_LOCK, false, "        Ins"},
                       Step{support::scan::INSERT, true, "           "}}) {
    d.pc.tap(s.scan, s.grey);
    d.pc.runTicks(1);
    EXPECT_EQ(d.pc.text(2, 10, 11, 0), s.shown);
  }
  EXPECT_EQ(d.pc.cell(2, 10, 0).attr, 0x70);
  EXPECT_EQ(d.pc.cell(2, 18, 0).attr, 0x70);
}

}  // namespace
}  // namespace devices_test
