// The pop-up pattern: a timer interrupt arriving in one program switches to a
// suspended program, which later switches back; the interrupted program then
// returns from its interrupt and goes on as if nothing had happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/test_pc.h"

namespace pc {
namespace {

TEST(TaskInInterrupt, SuspendedInsideTimerInterruptAndResumedFromAnotherStack) {
  support::TestPc t;
  Machine& m = t.m;
  std::vector<std::string> log;
  Task* host = nullptr;
  Task* resident = nullptr;
  bool popUpWanted = false;

  // The resident program: waits (suspended) until the "kernel" switches to it.
  resident = &m.tasks().createTask("resident", [&] {
    for (int activation = 1; activation <= 2; ++activation) {
      log.push_back("resident runs " + std::to_string(activation));
      m.tasks().switchTo(*host);  // back to sleep: the host's interrupt returns
    }
  });

  // A timer hook in front of the BIOS handler that pops the resident up.
  const Far bios = m.vector(0x08);
  m.setVector(0x08, m.romRoutine([&](Regs& r) {
    m.callInterrupt(bios, r);
    if (!popUpWanted) return;
    popUpWanted = false;
    log.push_back("interrupt in " + m.tasks().currentTask().name());
    m.sti();
    m.tasks().switchTo(*resident);
    log.push_back("interrupt returns");
  }));

  // The host: waits in nested frames; each wait is a halt that ticks arrive in.
  std::function<void(int)> nested = [&](int depth) {
    if (depth > 0) return nested(depth - 1);
    for (int i = 0; i < 4; ++i) {
      popUpWanted = i == 1 || i == 3;
      m.halt(HaltReason::TIME);
    }
  };
  host = &t.boot(
      [&] {
        nested(30);
        log.push_back("host done");
      },
      "host");

  const RunResult result = t.runUntilIdle();
  EXPECT_EQ(result.stop, RunStop::EXITED);
  EXPECT_EQ(log, (std::vector<std::string>{"interrupt in host", "resident runs 1",
                                           "interrupt returns", "interrupt in host",
                                           "resident runs 2", "interrupt returns", "host done"}));
  EXPECT_TRUE(m.interruptsEnabled());
  EXPECT_EQ(m.pic().inService(), 0) << "every interrupt was ended";
}

// The interrupt flag belongs to the task. A timer handler switches, with
// interrupts off, to a task that enables them and switches back: the handler
// resumes with interrupts off, so a tick left pending is not taken inside it.
TEST(TaskInInterrupt, TaskThatEnablesInterruptsAndSwitchesBackLeavesTheHandlerItsFlag) {
  support::TestPc t;
  Machine& m = t.m;
  Task* host = nullptr;
  int depth = 0, deepest = 0, popUps = 0;
  bool flagAfterSwitch = true, flagInResident = false;
  Task& resident = m.tasks().createTask("resident", [&] {
    for (;;) {
      flagInResident = m.interruptsEnabled();
      m.sti();
      m.pic().raise(0);  // a tick arrives while this task runs
      m.tasks().switchTo(*host);
    }
  });
  const Far bios = m.vector(0x08);
  m.setVector(0x08, m.romRoutine([&](Regs& r) {
    deepest = std::max(deepest, ++depth);
    m.callInterrupt(bios, r);
    if (m.tasks().currentTask().name() == "host" && popUps < 2) {
      ++popUps;
      m.tasks().switchTo(resident);
      flagAfterSwitch = m.interruptsEnabled();
      m.deliverInterrupts();  // a delivery point inside the handler
    }
    --depth;
  }));
  host = &t.boot(
      [&] {
        for (int i = 0; i < 4; ++i) m.halt(HaltReason::TIME);
      },
      "host");
  EXPECT_EQ(t.runUntilIdle().stop, RunStop::EXITED);
  EXPECT_EQ(popUps, 2);
  EXPECT_TRUE(flagInResident) << "a task starts with interrupts enabled";
  EXPECT_FALSE(flagAfterSwitch);
  EXPECT_EQ(deepest, 1) << "the timer handler was entered inside itself";
  EXPECT_TRUE(m.interruptsEnabled());
}

}  // namespace
}  // namespace pc
