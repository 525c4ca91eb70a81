// The keyboard buffer at 0040:001E: sixteen slots holding fifteen keys, the
// wrap from the last slot to the first, and the host side keeping keys that do
// not fit until the program makes room.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "pc/machine_fault.h"
#include "support/test_pc.h"

namespace pc {
namespace {

using support::TestPc;

uint16_t Word(TestPc& t, uint16_t offset) {
  return t.peek16(Far{BDA_SEGMENT, offset});
}

TEST(KeyboardBuffer, HoldsFifteenKeysAndDropsTheSixteenth) {
  TestPc t;
  KeyboardBios& keyboard = t.bios().keyboard();
  for (uint16_t i = 0; i < 15; ++i) EXPECT_TRUE(keyboard.store(uint16_t(0x1E61 + i)));
  EXPECT_FALSE(keyboard.hasRoom());
  EXPECT_FALSE(keyboard.store(0x2E63));
  const std::vector<uint16_t> keys = t.bufferedKeys();
  ASSERT_EQ(keys.size(), 15u);
  EXPECT_EQ(keys.front(), 0x1E61);
  EXPECT_EQ(keys.back(), 0x1E61 + 14);
}

TEST(KeyboardBuffer, TailWrapsFromTheLastSlotToTheFirst) {
  TestPc t;
  // Head and tail at the last slot: the buffer is empty there.
  t.bda().setWord(bda::KEY_HEAD, 0x3C);
  t.bda().setWord(bda::KEY_TAIL, 0x3C);
  t.type("ab");
  t.deliver();
  EXPECT_EQ(Word(t, 0x3C), 0x1E61);
  EXPECT_EQ(Word(t, 0x1E), 0x3062);
  EXPECT_EQ(Word(t, bda::KEY_TAIL), 0x20);
  Regs r;
  r.setAh(0x00);
  EXPECT_EQ(t.callInTask(0x16, r).ax, 0x1E61);
  EXPECT_EQ(t.callInTask(0x16, r).ax, 0x3062);
  EXPECT_EQ(Word(t, bda::KEY_HEAD), 0x20);
}

TEST(KeyboardBuffer, HostKeepsKeysUntilTheyFitAndAllArriveInOrder) {
  TestPc t;
  const std::string typed = "abcdefghijklmnopqrst";  // 20 keys, more than fit
  t.type(typed);
  std::string got;
  t.boot([&] {
    // Let every key that fits arrive before the first is read.
    t.m.sti();
    EXPECT_EQ(t.bufferedKeys().size(), 15u);
    for (size_t i = 0; i < typed.size(); ++i) {
      Regs r;
      r.setAh(0x00);
      t.m.int86(0x16, r);
      got += char(r.al());
    }
  });
  EXPECT_EQ(t.runUntilIdle().stop, RunStop::EXITED);
  EXPECT_EQ(got, typed);
  EXPECT_FALSE(t.m.keyboard().hasPending());
}

// A paste far longer than the buffer, with more typed behind it while the program
// reads: every key arrives once and in order, however the host's queue is kept.
TEST(KeyboardBuffer, ALongPasteAndKeysBehindItArriveInOrder) {
  TestPc t;
  std::string pasted;
  for (int i = 0; i < 3000; ++i) pasted += "abcdefghij0123456789"[i % 20];
  const std::string behind = "xyz";
  t.type(pasted);
  std::string got;
  t.boot([&] {
    t.m.sti();
    for (size_t i = 0; i < pasted.size() + behind.size(); ++i) {
      if (i == pasted.size() / 2) t.type(behind);
      Regs r;
      r.setAh(0x00);
      t.m.int86(0x16, r);
      got += char(r.al());
    }
  });
  EXPECT_EQ(t.runUntilIdle().stop, RunStop::EXITED);
  EXPECT_EQ(got, pasted + behind);
  EXPECT_FALSE(t.m.keyboard().hasPending());
}

// Text handed to a program whole keeps its place among the keys: the keys typed
// after it wait on the host side until the program has read the keys before it and
// taken the text; a program that no longer takes text lets them go at once.
TEST(KeyboardBuffer, TextHandedWholeHoldsBackTheKeysTypedAfterIt) {
  TestPc t;
  constexpr uint16_t PSP = 0x1234;
  PasteChannel& pastes = t.m.pastes();
  pastes.accept(PSP);
  t.type("ab");
  ASSERT_TRUE(pastes.offerInKeyOrder(PSP, "\xc3\xa9", HostText::Kind::TYPED));
  t.type("cd");
  t.deliver();
  EXPECT_EQ(t.bufferedKeys(), (std::vector<uint16_t>{0x1E61, 0x3062}));
  EXPECT_TRUE(pastes.take(PSP).empty());  // a and b are not read yet
  Regs r;
  r.setAh(0x00);
  EXPECT_EQ(t.callInTask(0x16, r).ax, 0x1E61);
  EXPECT_EQ(t.callInTask(0x16, r).ax, 0x3062);
  EXPECT_EQ(pastes.take(PSP), (std::vector<HostText>{{"\xc3\xa9", HostText::Kind::TYPED}}));
  t.deliver();
  EXPECT_EQ(t.bufferedKeys(), (std::vector<uint16_t>{0x2E63, 0x2064}));

  ASSERT_TRUE(pastes.offerInKeyOrder(PSP, "x", HostText::Kind::PASTE));
  t.type("e");
  pastes.refuse(PSP);
  t.deliver();
  EXPECT_EQ(t.bufferedKeys(), (std::vector<uint16_t>{0x2E63, 0x2064, 0x1265}));
}

TEST(KeyboardBuffer, WaitingTaskGoesIdleAndGetsTheKeyQueuedLater) {
  TestPc t;
  uint16_t key = 0;
  t.boot([&] {
    Regs r;
    r.setAh(0x00);
    t.m.int86(0x16, r);
    key = r.ax;
  });
  EXPECT_EQ(t.runUntilIdle().stop, RunStop::IDLE);
  EXPECT_EQ(key, 0);
  t.type("x");
  EXPECT_EQ(t.runUntilIdle().stop, RunStop::EXITED);
  EXPECT_EQ(key, 0x2D78);
}

TEST(KeyboardBuffer, PollingLoopGoesIdleInsteadOfSpinning) {
  TestPc t;
  int polls = 0;
  uint16_t key = 0;
  t.boot([&] {
    for (;;) {
      Regs r;
      r.setAh(0x11);
      t.m.int86(0x16, r);
      ++polls;
      if (!r.zero()) {
        key = r.ax;
        return;
      }
    }
  });
  EXPECT_EQ(t.runUntilIdle().stop, RunStop::IDLE);
  // A single empty look returns at once; the loop's second one halts and waits.
  EXPECT_EQ(polls, 1);
  t.type("k");
  EXPECT_EQ(t.runUntilIdle().stop, RunStop::EXITED);
  EXPECT_EQ(polls, 2);
  EXPECT_EQ(key, 0x256B);
}

TEST(KeyboardBuffer, StoreFunctionAddsAKeyWordAndReportsAFullBuffer) {
  TestPc t;
  Regs r;
  for (int i = 0; i < 15; ++i) {
    r.ax = 0x0500;
    r.cx = uint16_t(0x1000 + i);
    t.m.int86(0x16, r);
    EXPECT_EQ(r.al(), 0);
  }
  r.ax = 0x0500;
  t.m.int86(0x16, r);
  EXPECT_EQ(r.al(), 1);
  EXPECT_EQ(t.bufferedKeys().size(), 15u);
  EXPECT_EQ(t.bufferedKeys().front(), 0x1000);
}

TEST(KeyboardBuffer, WaitingOutsideAnyTaskWithNothingQueuedIsAFault) {
  TestPc t;
  Regs r;
  r.setAh(0x10);
  EXPECT_THROW(t.m.int86(0x16, r), MachineFault);
  EXPECT_THROW(t.callInTask(0x16, r), std::logic_error);  // waits in a task: ended
  t.type("z");
  t.m.int86(0x16, r);
  EXPECT_EQ(r.ax, 0x2C7A);
}

}  // namespace
}  // namespace pc
