// The hot key, judged after the BIOS has stored the key: only Right Shift
// alone with the SpaceBar, whatever the toggle states; the SpaceBar and every
// key typed while the pop-up is pending stay out of the buffer.

#include <gtest/gtest.h>

#include "kernel/hot_key.h"
#include "kernel/resident_fixture.h"

namespace kernel_test {
namespace {

namespace scan = support::scan;

// Simulated keystrokes run through the kernel's keyboard handler, hooked in front of the BIOS one,
// and the tests then read the activation state and the BIOS data area. SetUp sets the hot key,
// hooks the interrupt and boots a program that only waits, so typed words stay in the buffer for
// inspection. Key calls come first and Run lets the machine work them off, so expectations belong
// after it. The last test calls the shift-state calculation directly, without a hook or program.
class HotKey : public ::testing::Test {
 protected:
  void SetUp() override {
    r.data().activation.hotKeyScan = 0x39;
    r.data().activation.hotKeyMask = 0x0001;
    r.Hook(0x09, r.data().previous09, kernel::KeyboardInterrupt);
    r.BootWaiting();
  }
  void Run() { r.pc.runUntilIdle(); }
  const kernel::ActivationState& a() { return r.data().activation; }

  ResidentPc r;
};

TEST_F(HotKey, RightShiftAndSpaceAsksForAPopUpAndNeverTypesTheSpace) {
  r.pc.press(scan::RIGHT_SHIFT);
  r.pc.tap(scan::SPACE);
  Run();
  EXPECT_EQ(a().request, 1);
  EXPECT_EQ(a().reason, kernel::ACTIVATION_HOT_KEY);
  EXPECT_EQ(a().hotKeyFlag, 1);
  EXPECT_TRUE(r.pc.bufferedKeys().empty());
  // The low four bits are the held Shift, Ctrl and Alt keys; the toggles above them are masked
  // out. Right Shift is still down here, so the zero comes from the kernel and not from a key
  // release.
  EXPECT_EQ(r.pc.bda().byte(pc::bda::SHIFT_FLAGS) & 0x0F, 0) << "the held shift reads released";
  // Keys typed while the request waits are taken out again.
  r.pc.release(scan::RIGHT_SHIFT);
  r.pc.type("ab");
  Run();
  EXPECT_TRUE(r.pc.bufferedKeys().empty());
}

TEST_F(HotKey, OnlyRightShiftAloneMatches) {
  struct Case {
    const char* what;
    std::vector<uint8_t> held;
    bool pops;
  };
  const Case cases[] = {
      {"Left Shift", {scan::LEFT_SHIFT}, false},
      {"both Shifts", {scan::LEFT_SHIFT, scan::RIGHT_SHIFT}, false},
      {"Right Shift and Ctrl", {scan::RIGHT_SHIFT, scan::CTRL}, false},
      {"Right Shift with Caps Lock held", {scan::CAPS_LOCK, scan::RIGHT_SHIFT}, false},
      {"Right Shift", {scan::RIGHT_SHIFT}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new machine per case keeps held keys and a pending request from leaking into the next one.
    ResidentPc fresh;
    fresh.data().activation.hotKeyScan = 0x39;
    fresh.data().activation.hotKeyMask = 0x0001;
    fresh.Hook(0x09, fresh.data().previous09, kernel::KeyboardInterrupt);
    fresh.BootWaiting();
    for (const uint8_t key : c.held) fresh.pc.press(key);
    fresh.pc.tap(scan::SPACE);
    fresh.pc.runUntilIdle();
    EXPECT_EQ(fresh.data().activation.request, c.pops ? 1 : 0);
    const std::vector<uint16_t> keys = fresh.pc.bufferedKeys();
    // One comparison covers both outcomes: a match must leave the buffer empty, a mismatch must
    // leave the space in it.
    EXPECT_EQ(keys.empty(), c.pops) << "the SpaceBar reaches the program when nothing pops up";
  }
}

TEST_F(HotKey, CapsLockOnStillMatchesAndIsPutBackAtTheReturn) {
  r.pc.tap(scan::CAPS_LOCK);
  r.pc.press(scan::RIGHT_SHIFT);
  r.pc.tap(scan::SPACE);
  Run();
  ASSERT_EQ(a().request, 1);
  EXPECT_EQ(a().savedToggles, pc::shift::CAPS_ON);
  // The calculator switched Caps Lock off and Num Lock on meanwhile.
  r.pc.bda().setByte(pc::bda::SHIFT_FLAGS, pc::shift::NUM_ON | pc::shift::RIGHT_SHIFT);
  kernel::KernelCore core = r.core();
  // Num Lock and the Right Shift bit must both go: the result is the saved toggles alone, not a
  // merge with the current byte.
  kernel::RestoreShiftFlags(core);
  EXPECT_EQ(r.pc.bda().byte(pc::bda::SHIFT_FLAGS), pc::shift::CAPS_ON);
  EXPECT_EQ(a().hotKeyFlag, 0);
}

TEST_F(HotKey, AKeyWordInTheLastSlotIsFoundWhenTheTailWraps) {
  // Fill and empty the buffer up to its last slot, as a program reading keys would.
  r.pc.bda().setWord(pc::bda::KEY_HEAD, pc::bda::KEY_BUFFER_END - 2);
  // Equal head and tail mean an empty buffer. The next key word fills the last two bytes and the
  // tail wraps to the start, so taking the word out means stepping back across the wrap.
  r.pc.bda().setWord(pc::bda::KEY_TAIL, pc::bda::KEY_BUFFER_END - 2);
  r.pc.press(scan::RIGHT_SHIFT);
  r.pc.tap(scan::SPACE);
  Run();
  EXPECT_EQ(a().request, 1);
  EXPECT_EQ(r.pc.bda().word(pc::bda::KEY_TAIL), pc::bda::KEY_BUFFER_END - 2);
}

TEST_F(HotKey, WhileSettlingOrPoppedUpKeysPassAsTyped) {
  for (const auto& [settle, active] : {std::pair{1, 0}, std::pair{0, 1}}) {
    r.data().activation.settleTicks = uint16_t(settle);
    r.data().activation.popUpActive = uint8_t(active);
    r.pc.press(scan::RIGHT_SHIFT);
    r.pc.tap(scan::SPACE);
    r.pc.release(scan::RIGHT_SHIFT);
    Run();
    EXPECT_EQ(a().request, 0);
    ASSERT_EQ(r.pc.bufferedKeys().size(), 1u);
    // Scan code 0x39 in the high byte, ASCII blank 0x20 in the low one.
    EXPECT_EQ(r.pc.bufferedKeys()[0], 0x3920);
    // Moving the head up to the tail discards the word; otherwise the second round would count
    // two.
    r.pc.bda().setWord(pc::bda::KEY_HEAD, r.pc.bda().word(pc::bda::KEY_TAIL));
  }
}

TEST(ShiftStateValue, TogglesNeverCountAndHeldLocksDo) {
  ResidentPc r;
  pc::BiosDataArea& bda = r.pc.bda();
  struct Case {
    uint8_t flags, flags2;
    uint16_t value;
  };
  // The first byte keeps its low four bits, so 0xF1 gives 0x0001. The second byte moves to the
  // high half without its two lowest bits: 0x0A becomes 0x08, and with 0x09 the value is 0x0809.
  for (const Case c : {Case{0xF1, 0x00, 0x0001}, Case{0x01, 0x40, 0x4001}, Case{0x05, 0x01, 0x0005},
                       Case{0x09, 0x0A, 0x0809}, Case{0x00, 0x80, 0x8000}}) {
    bda.setByte(pc::bda::SHIFT_FLAGS, c.flags);
    bda.setByte(pc::bda::SHIFT_FLAGS_2, c.flags2);
    EXPECT_EQ(kernel::ShiftStateValue(bda), c.value) << int(c.flags) << " " << int(c.flags2);
  }
}

}  // namespace
}  // namespace kernel_test
