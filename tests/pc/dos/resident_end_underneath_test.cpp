// A resident program that ends from inside the program its pop-up interrupted,
// as the kernel ends after a failed swap: its task goes, every program started
// since the one that started it is abandoned (its task unwound, its memory
// given back), and that one goes on: from its load and execute, or, when it is
// the interrupted program itself, where it was interrupted.
#include <string>
#include <vector>

#include "dos_fixture.h"

namespace pc {
namespace {

class EndUnderneathTest : public DosTest {
 protected:
  // TSR's int 08h hook: once `failing` is set, it makes the resident's PSP
  // current, puts the vector back and ends the resident program with 4Ch,
  // in whichever task the tick arrived.
  void registerResident() {
    dos().registerProgram("TSR", [this](Process& self) {
      tsr = self.psp;
      const Far previous = m().vector(0x08);
      m().setVector(0x08, m().installNative(Far{self.psp, 0x100}, [this, previous](Regs& regs) {
        m().callInterrupt(previous, regs);
        if (!failing) return;
        failing = false;
        m().setVector(0x08, previous);
        Regs own;
        own.ax = 0x5000;
        own.bx = tsr;
        call(own);
        call(0x4C00);
        log.push_back("4Ch returned in " + m().tasks().currentTask().name());
      }));
      Regs keep;
      keep.ax = 0x3100;
      keep.dx = 0x20;
      call(keep);
      log.push_back("the resident ran again");
      return 0;
    });
  }
  // A program that waits some ticks, after starting `child` if one is named.
  void registerWaiter(const std::string& name, const std::string& child) {
    dos().registerProgram(name, [this, name, child](Process& self) {
      if (!child.empty()) {
        shrink(self, 0x80);
        exec(self, child);
        log.push_back(name + "'s exec returned");
      } else {
        failing = true;
        for (int i = 0; i < 20; ++i) m().halt(HaltReason::TIME);
      }
      log.push_back(name + " ends");
      return 0;
    });
  }
  uint16_t largestFree() {
    const Regs r = call(0x4800, 0xFFFF);
    return r.bx;
  }

  uint16_t tsr = 0;
  bool failing = false;
  std::vector<std::string> log;
};

TEST_F(EndUnderneathTest, ProgramsStartedAfterTheParentAreAbandonedAndItsExecReturns) {
  registerResident();
  registerWaiter("CHILD", "GRANDKID");
  registerWaiter("GRANDKID", "");
  uint16_t parentPsp = 0, freeBefore = 0, freeAfter = 0;
  const RunResult end = runProgram([&](Process& self) {
    parentPsp = self.psp;
    shrink(self);
    EXPECT_FALSE(exec(self, "TSR").carry());
    freeBefore = largestFree();
    EXPECT_FALSE(exec(self, "CHILD").carry());
    log.push_back("the parent's exec returned");
    EXPECT_EQ(dos().currentPsp(), self.psp);
    freeAfter = largestFree();
    return 0;
  });
  EXPECT_EQ(end.stop, RunStop::EXITED);
  EXPECT_EQ(log, (std::vector<std::string>{"the parent's exec returned"}))
      << "neither the abandoned programs nor the resident ran on";
  EXPECT_EQ(dos().residentTask(tsr), nullptr);
  EXPECT_GT(freeAfter, freeBefore) << "the resident's memory came back, and the children's";
  EXPECT_NE(parentPsp, 0);
}

TEST_F(EndUnderneathTest, AnInterruptedParentGoesOnWhereItWas) {
  registerResident();
  std::string psp;
  const RunResult end = runProgram([&](Process& self) {
    shrink(self);
    EXPECT_FALSE(exec(self, "TSR").carry());
    failing = true;
    for (int i = 0; i < 5; ++i) m().halt(HaltReason::TIME);
    log.push_back("the parent goes on");
    EXPECT_EQ(dos().currentPsp(), self.psp);
    return 0;
  });
  EXPECT_EQ(end.stop, RunStop::EXITED);
  EXPECT_EQ(log, (std::vector<std::string>{"4Ch returned in TEST", "the parent goes on"}));
  EXPECT_EQ(dos().residentTask(tsr), nullptr);
}

}  // namespace
}  // namespace pc
