// The pop-up pattern: a timer interrupt arriving in one program switches to a
// suspended program, which later switches back; the interrupted program then
// returns from its interrupt and goes on as if nothing had happened.
#include <gtest/gtest.h>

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
  resident = &m.tasks().create("resident", [&] {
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
    log.push_back("interrupt in " + m.tasks().current().name());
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

}  // namespace
}  // namespace pc
