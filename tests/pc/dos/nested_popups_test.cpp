// A pop-up over a pop-up: two resident programs hooked into the timer, one
// popping up over the other while it is up. Each returns to exactly the task
// it interrupted, whichever nests inside which and however the inner one
// leaves (going back to sleep or ending).
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "pc/machine_fault.h"

namespace pc {
namespace {

struct Resident {
  std::string name;
  uint16_t psp = 0;
  bool wanted = false;         // the next tick through its hook pops it up
  bool endsUp = false;         // ends while popped up instead of going back to sleep
  Resident* raises = nullptr;  // popped up, it asks for this one's pop-up
};

class NestedPopUpsTest : public DosTest {
 protected:
  // A resident whose int 08h hook, in its own memory, pops it up when it is
  // wanted. Popped up it waits three ticks (the other one may pop up over it
  // meanwhile), then goes back to sleep or ends.
  void registerResident(Resident& r) {
    dos().registerProgram(r.name, [this, &r](Process& self) {
      r.psp = self.psp;
      const Far previous = m().vector(0x08);
      const Far hook = m().installNative(Far{self.psp, 0x100}, [this, &r, previous](Regs& regs) {
        m().callInterrupt(previous, regs);
        if (!r.wanted) return;
        r.wanted = false;
        Task* task = dos().residentTask(r.psp);
        ASSERT_NE(task, nullptr);
        m().tasks().popUp(*task);
        log.push_back(r.name + "'s interrupt returns in " + m().tasks().currentTask().name());
      });
      m().setVector(0x08, hook);
      Regs keep;
      keep.ax = 0x3100;
      keep.dx = 0x20;
      call(keep);
      for (;;) {
        Task* under = m().tasks().currentTask().interrupted();
        log.push_back(r.name + " over " + (under ? under->name() : std::string("nothing")));
        if (under) {
          EXPECT_THROW(m().tasks().popUp(*under), MachineFault) << "it runs under this one";
        }
        if (r.raises) r.raises->wanted = true;
        for (int i = 0; i < 3; ++i) m().halt(HaltReason::TIME);
        if (r.endsUp) break;
        log.push_back(r.name + " sleeps");
        m().tasks().returnFromPopUp();
      }
      log.push_back(r.name + " ends");
      EXPECT_EQ(m().vector(0x08), hook) << "only the last one hooked can end";
      m().setVector(0x08, previous);
      call(0x4C00);
      return 0;
    });
  }

  // B is installed first, then A, so A's hook runs first and chains to B's;
  // CHILD, started after both, asks for `first` and waits.
  std::vector<std::string> run(Resident& first) {
    registerResident(a);
    registerResident(b);
    dos().registerProgram("CHILD", [&](Process&) {
      first.wanted = true;
      for (int i = 0; i < 12; ++i) m().halt(HaltReason::TIME);
      log.push_back("child ends");
      return 0;
    });
    const RunResult end = runProgram([&](Process& self) {
      shrink(self);
      EXPECT_FALSE(exec(self, "TSRB").carry());
      EXPECT_FALSE(exec(self, "TSRA").carry());
      EXPECT_FALSE(exec(self, "CHILD").carry());
      return 0;
    });
    EXPECT_EQ(end.stop, RunStop::EXITED);
    return log;
  }

  Resident a{"TSRA"}, b{"TSRB"};
  std::vector<std::string> log;
};

TEST_F(NestedPopUpsTest, LaterResidentOverTheFirstReturnsToItThenToTheProgram) {
  b.raises = &a;
  EXPECT_EQ(run(b), (std::vector<std::string>{"TSRB over CHILD", "TSRA over TSRB", "TSRA sleeps",
                                              "TSRA's interrupt returns in TSRB", "TSRB sleeps",
                                              "TSRB's interrupt returns in CHILD", "child ends"}));
}

TEST_F(NestedPopUpsTest, FirstResidentOverTheLaterReturnsToItThenToTheProgram) {
  a.raises = &b;
  EXPECT_EQ(run(a), (std::vector<std::string>{"TSRA over CHILD", "TSRB over TSRA", "TSRB sleeps",
                                              "TSRB's interrupt returns in TSRA", "TSRA sleeps",
                                              "TSRA's interrupt returns in CHILD", "child ends"}));
}

TEST_F(NestedPopUpsTest, InnerResidentThatEndsGoesBackToTheOuterOne) {
  b.raises = &a;
  a.endsUp = true;
  EXPECT_EQ(run(b), (std::vector<std::string>{"TSRB over CHILD", "TSRA over TSRB", "TSRA ends",
                                              "TSRA's interrupt returns in TSRB", "TSRB sleeps",
                                              "TSRB's interrupt returns in CHILD", "child ends"}));
  EXPECT_EQ(dos().residentTask(a.psp), nullptr);
}

// Going back from a pop-up is only for a task that is popped up.
TEST_F(NestedPopUpsTest, ReturningFromNoPopUpIsAMachineFault) {
  bool faulted = false;
  runProgram([&](Process&) {
    try {
      m().tasks().returnFromPopUp();
    } catch (const MachineFault&) {
      faulted = true;
    }
    return 0;
  });
  EXPECT_TRUE(faulted);
}

}  // namespace
}  // namespace pc
