// When a pending pop-up starts: at the next tick with DOS free, at the tenth
// busy tick in DOS-busy mode, at DOS's idle call, never during a disk call,
// never over a running pop-up; and the marker key a program left behind.

#include <gtest/gtest.h>

#include "kernel/activation.h"
#include "kernel/resident_fixture.h"

namespace kernel_test {
namespace {

// Drives the resident kernel's timer, idle and disk interrupt handlers on an emulated PC and
// watches when a pending request turns into a pop-up. The timer and idle handlers are given
// RecordPopUp as the pop-up to start, so a start only leaves a count and the two mode flags in the
// shared record, which SetUp clears for each test. Tests write the activation fields directly,
// then run ticks or issue the idle call.
struct Started {
  int count = 0;
  uint8_t dosBusy = 0;
  uint8_t idle = 0;
};
Started started;

// Copies the mode flags at the moment of the start, so a test can check them after the handler has
// gone on.
void RecordPopUp(pc::Machine& machine, uint16_t segment) {
  kernel::ResidentData& d = kernel::ResidentAt(machine, segment);
  ++started.count;
  started.dosBusy = d.activation.dosBusyPopUp;
  started.idle = d.activation.idlePopUp;
  // What the pop-up's own first step does.
  d.activation.timerBusy = 0;
  // The next request must count its busy ticks from zero: the busy test sees five here, then
  // expects a full ten more.
  d.activation.busyWaitTicks = 0;
}

class Activation : public ::testing::Test {
 protected:
  void SetUp() override {
    started = {};
    kernel::ResidentData& d = r.data();
    r.Hook(0x08, d.previous08, [](kernel::KernelCore& c, pc::Regs& regs) {
      kernel::TimerInterrupt(c, regs, RecordPopUp);
    });
    r.Hook(0x28, d.previous28, [](kernel::KernelCore& c, pc::Regs& regs) {
      kernel::IdleInterrupt(c, regs, RecordPopUp);
    });
    // The disk handler gets no pop-up to start, only the earlier 13h vector; a request held back
    // by a transfer is left for a later tick.
    r.Hook(0x13, d.previous13, [](kernel::KernelCore& c, pc::Regs& regs) {
      kernel::DiskInterrupt(c, regs, c.data.previous13);
    });
    r.BootWaiting();
  }
  void Request() {
    r.data().activation.request = 1;
    r.data().activation.reason = kernel::ACTIVATION_HOT_KEY;
  }
  void Idle() {
    pc::Regs regs;
    r.pc.callInTask(0x28, regs);
  }

  ResidentPc r;
};

TEST_F(Activation, ATickWithDosFreeStartsThePopUp) {
  Request();
  r.pc.runTicks(1);
  EXPECT_EQ(started.count, 1);
  EXPECT_EQ(started.dosBusy, 0);
  EXPECT_EQ(r.data().activation.request, 0);
  r.pc.runTicks(3);
  EXPECT_EQ(started.count, 1) << "one request, one pop-up";
}

TEST_F(Activation, ABusyDosDefersUntilItIsFreeOrTheTenthBusyTick) {
  r.SetInDos(1);
  Request();
  r.pc.runTicks(5);
  EXPECT_EQ(started.count, 0);
  EXPECT_EQ(r.data().activation.busyWaitTicks, 5);
  r.SetInDos(0);
  r.pc.runTicks(1);
  EXPECT_EQ(started.count, 1);
  EXPECT_EQ(started.dosBusy, 0) << "DOS became free in time";

  r.SetInDos(1);
  Request();
  // Nine busy ticks leave the count at 1; the tenth raises it to 2 with DOS still busy.
  r.pc.runTicks(9);
  EXPECT_EQ(started.count, 1);
  r.pc.runTicks(1);
  EXPECT_EQ(started.count, 2) << "the tenth busy tick";
  EXPECT_EQ(started.dosBusy, 1);
}

TEST_F(Activation, TheIdleCallStartsAtOnceAndSaysHowBusyDosIs) {
  // DOS issues INT 28h from inside one of its own calls, so a depth of 1 is the plain idle case; 2
  // means another call lies beneath, and the pop-up starts in DOS-busy mode.
  for (const auto& [inDos, dosBusy] : {std::pair{1, 0}, std::pair{2, 1}}) {
    started = {};
    // RecordPopUp leaves this flag set, and the second case expects to find it 0.
    r.data().activation.idlePopUp = 0;
    Request();
    r.SetInDos(uint8_t(inDos));
    Idle();
    EXPECT_EQ(started.count, 1) << inDos;
    EXPECT_EQ(started.dosBusy, dosBusy) << inDos;
    EXPECT_EQ(started.idle, dosBusy ? 0 : 1) << inDos;
    r.SetInDos(0);
  }
  started = {};
  Idle();
  EXPECT_EQ(started.count, 0) << "no request, no pop-up";
}

TEST_F(Activation, ADiskCallHoldsThePopUpBackUntilItEnds) {
  r.pc.bios().setDiskDelayTicks(4);
  r.pc.boot([this] {
    pc::Regs read;
    read.ax = 0x0201;
    r.pc.m.int86(0x13, read);
    EXPECT_EQ(started.count, 0) << "nothing started during the transfer";
    EXPECT_EQ(r.data().activation.request, 1) << "the request waits";
    // The task then waits for good, so the remaining ticks, six against a delay of four, have a
    // program to interrupt.
    for (;;) r.pc.m.halt(pc::HaltReason::INPUT);
  });
  Request();
  r.pc.runTicks(6);
  EXPECT_EQ(started.count, 1);
  EXPECT_EQ(r.data().activation.diskBusy, 0);
}

TEST_F(Activation, ARequestMetByARunningPopUpIsDropped) {
  r.data().activation.popUpActive = 1;
  Request();
  Idle();
  EXPECT_EQ(started.count, 0);
  EXPECT_EQ(r.data().activation.request, 0);
}

TEST_F(Activation, TheSettleTickComesFirst) {
  r.data().activation.settleTicks = 1;
  Request();
  r.pc.runTicks(1);
  EXPECT_EQ(r.data().activation.settleTicks, 0);
  EXPECT_EQ(started.count, 1) << "a pending request is still served on the settle tick";
}

TEST_F(Activation, TheMarkerKeyCountsOnceEveryKeyBeforeItWasRead) {
  pc::KeyboardBios& keyboard = r.pc.bios().keyboard();
  keyboard.store(0x1E61);
  keyboard.store(kernel::MARKER_KEY);
  r.pc.runTicks(2);
  EXPECT_EQ(started.count, 0) << "keys still wait in the buffer";
  // The program reads both keys; the marker's slot still holds FFFFh.
  r.pc.bda().setWord(pc::bda::KEY_HEAD, r.pc.bda().word(pc::bda::KEY_TAIL));
  r.pc.runTicks(1);
  EXPECT_EQ(started.count, 1);
  EXPECT_EQ(r.data().activation.reason, kernel::ACTIVATION_MARKER);
  // Once found, the marker has to be gone from the buffer, or a later tick could meet the same
  // word again.
  for (const uint16_t slot : {0x1E, 0x20, 0x22})
    EXPECT_NE(r.pc.bda().word(uint16_t(slot)), kernel::MARKER_KEY);
}

}  // namespace
}  // namespace kernel_test
