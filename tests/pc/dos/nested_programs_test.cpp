// Programs started by programs, and resident programs popped up over them:
// the interrupt flag, where a task's end goes, and what a resident's end
// leaves behind.
#include <cstdio>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "pc/bios/bios_data_area.h"
#include "pc/dos/dos_layout.h"
#include "pc/machine_fault.h"

namespace pc {
namespace {

class NestedProgramsTest : public DosTest {
 protected:
  uint32_t tickCount() { return m().memory().read32(Far{BDA_SEGMENT, bda::TICK_COUNT}); }

  // A resident program whose int 08h hook, in its own memory, switches to its
  // task when `popUpWanted` is set; popped up, it logs where it arrived and
  // ends with exit code 2Ah (or, with `stay`, switches back).
  void registerResident(bool stay = false) {
    dos().registerProgram("TSR", [this, stay](Process& self) {
      residentPsp = self.psp;
      const Far bios = m().vector(0x08);
      m().setVector(0x08, m().installNative(Far{self.psp, 0x100}, [this, bios](Regs& r) {
        m().callInterrupt(bios, r);
        if (!popUpWanted) return;
        popUpWanted = false;
        Task* resident = dos().residentTask(residentPsp);
        ASSERT_NE(resident, nullptr);
        m().tasks().popUp(*resident);
        // Back in the interrupted task, however the resident left it.
        log.push_back("interrupt returns in " + m().tasks().currentTask().name() +
                      (m().interruptsEnabled() ? " with interrupts on" : ""));
      }));
      Regs keep;
      keep.ax = 0x3109;
      keep.dx = 0x20;
      call(keep);
      for (;;) {
        Task* from = m().tasks().currentTask().interrupted();
        log.push_back("popped up over " + (from ? from->name() : std::string("nothing")));
        if (!stay) break;
        m().tasks().returnFromPopUp();
      }
      m().setVector(0x08, bios);
      call(0x4C2A);
      return 0;
    });
  }

  std::vector<std::string> log;
  uint16_t residentPsp = 0;
  bool popUpWanted = false;
};

// A program started through 4Bh runs with interrupts enabled, whatever its
// parent's flag was, so its waits see ticks; the parent gets its flag back.
TEST_F(NestedProgramsTest, ChildOfAChildWaitingOnTicksSeesThemArrive) {
  uint32_t before = 0, after = 0;
  bool enabled = false, parentFlag = true;
  dos().registerProgram("GRANDCHILD", [&](Process&) {
    enabled = m().interruptsEnabled();
    before = tickCount();
    for (int i = 0; i < 5; ++i) m().halt(HaltReason::TIME);
    after = tickCount();
    return 0;
  });
  dos().registerProgram("CHILD", [&](Process& self) {
    shrink(self);
    m().cli();
    EXPECT_FALSE(exec(self, "GRANDCHILD").carry());
    parentFlag = m().interruptsEnabled();
    m().sti();
    return 0;
  });
  const RunResult end = runProgram([&](Process& self) {
    shrink(self);
    EXPECT_FALSE(exec(self, "CHILD").carry());
    return 0;
  });
  EXPECT_EQ(end.stop, RunStop::EXITED);
  EXPECT_TRUE(enabled);
  EXPECT_GE(after - before, 5u);
  EXPECT_FALSE(parentFlag);
}

// DOS runs its calls with interrupts enabled and gives the caller its own
// flag back.
TEST_F(NestedProgramsTest, DosCallsRunWithInterruptsEnabled) {
  bool inside = false;
  const Far bios = m().vector(0x16);
  m().setVector(0x16, m().romRoutine([&](Regs& r) {
    inside = (r.flags & FLAG_INTERRUPT) != 0;  // DOS's flag when it called
    m().callInterrupt(bios, r);
  }));
  keys.push_back(0x1E61);
  runProgram([&](Process&) {
    m().cli();
    EXPECT_EQ(call(0x0800).al(), 'a');
    EXPECT_FALSE(m().interruptsEnabled());
    m().sti();
    return 0;
  });
  EXPECT_TRUE(inside);
}

// A resident program popped up over a later child of its parent, and ending
// there, ends into that child: the parent's 4Bh waits for the child's own end.
TEST_F(NestedProgramsTest, ResidentEndingOverALaterChildGoesBackToThatChild) {
  registerResident();
  dos().registerProgram("CHILD", [&](Process&) {
    log.push_back("child starts");
    popUpWanted = true;
    for (int i = 0; i < 4; ++i) m().halt(HaltReason::TIME);
    log.push_back("child ends");
    return 5;
  });
  uint16_t residentCode = 0, childCode = 0;
  const RunResult end = runProgram([&](Process& self) {
    shrink(self);
    EXPECT_FALSE(exec(self, "TSR").carry());
    residentCode = call(0x4D00).ax;
    EXPECT_FALSE(exec(self, "CHILD").carry());
    childCode = call(0x4D00).ax;
    EXPECT_EQ(dos().currentPsp(), self.psp);
    return 0;
  });
  EXPECT_EQ(end.stop, RunStop::EXITED);
  EXPECT_EQ(residentCode, 0x0309);
  EXPECT_EQ(childCode, 0x0005);
  EXPECT_EQ(log, (std::vector<std::string>{"child starts", "popped up over CHILD",
                                           "interrupt returns in CHILD", "child ends"}));
  EXPECT_EQ(dos().residentTask(residentPsp), nullptr);
  for (const MemoryBlock& block : dos().memoryChain().blocks())
    EXPECT_NE(block.owner, residentPsp) << "the resident's blocks are free";
}

// The first program stays resident: its parent is the host's root, and the
// run goes on (DOS waits), so the resident keeps getting ticks and can pop
// up; the run ends when the resident itself ends.
TEST_F(NestedProgramsTest, ResidentWhoseParentIsTheRootNeverEndsTheRun) {
  registerResident(true);
  dos().boot("TSR");
  EXPECT_EQ(m().runTicks(10).stop, RunStop::TICKS);
  EXPECT_EQ(m().runUntilIdle().stop, RunStop::IDLE);
  popUpWanted = true;
  EXPECT_EQ(m().runTicks(2).stop, RunStop::TICKS);
  EXPECT_EQ(log, (std::vector<std::string>{"popped up over DOS", "interrupt returns in DOS"}));
  EXPECT_EQ(dos().currentPsp(), SYSTEM_PSP_SEGMENT);
}

TEST_F(NestedProgramsTest, ResidentUnderTheRootEndingEndsTheRun) {
  registerResident();
  dos().boot("TSR");
  EXPECT_EQ(m().runUntilIdle().stop, RunStop::IDLE);
  popUpWanted = true;
  const RunResult end = m().runTicks(5);
  EXPECT_EQ(end.stop, RunStop::EXITED);
  EXPECT_EQ(end.exitCode, 0x2A);
  EXPECT_EQ(log, (std::vector<std::string>{"popped up over DOS", "interrupt returns in DOS"}));
}

// A resident program whose task is destroyed (never ended through DOS) is
// retired: DOS forgets it, its blocks are free, and its hook is a clear fault.
TEST_F(NestedProgramsTest, ResidentWhoseTaskIsDestroyedIsRetired) {
  registerResident();
  runProgram([&](Process& self) {
    shrink(self);
    const Far bios = m().vector(0x08);
    EXPECT_FALSE(exec(self, "TSR").carry());
    const Far hook = m().vector(0x08);
    Task* resident = dos().residentTask(residentPsp);
    EXPECT_NE(resident, nullptr);
    if (!resident) return 1;
    m().tasks().destroyTask(*resident);
    EXPECT_EQ(dos().residentTask(residentPsp), nullptr);
    EXPECT_EQ(dos().process(residentPsp), nullptr);
    for (const MemoryBlock& block : dos().memoryChain().blocks())
      EXPECT_NE(block.owner, residentPsp);
    Regs r;
    EXPECT_THROW(m().callInterrupt(hook, r), MachineFault);
    m().setVector(0x08, bios);
    return 0;
  });
}

// A vector left pointing at a routine whose memory was given back is a clear
// fault naming the vector and the address, never a call of a dead routine.
TEST_F(NestedProgramsTest, VectorIntoReleasedMemoryIsAMachineFault) {
  struct Case {
    const char* name;
    // Installs a routine into 60h somewhere, then releases or moves it.
    std::function<void(Process&, Far&)> leave;
  };
  auto install = [this](Far at, int& calls) {
    m().setVector(0x60, m().installNative(at, [&calls](Regs&) { ++calls; }));
  };
  int calls = 0;
  dos().registerProgram("CARELESS", [&](Process& self) {
    install(Far{self.psp, 0x100}, calls);  // ends without putting 60h back
    return 0;
  });
  const Case cases[] = {
      {"freed block",
       [&](Process&, Far& at) {
         const Regs block = call(0x4800, 0x10);
         ASSERT_FALSE(block.carry());
         at = Far{block.ax, 0};
         install(at, calls);
         Regs release;
         release.ax = 0x4900;
         release.es = block.ax;
         ASSERT_FALSE(call(release).carry());
       }},
      {"cut off by a shrink",
       [&](Process&, Far& at) {
         const Regs block = call(0x4800, 0x20);
         ASSERT_FALSE(block.carry());
         at = Far{uint16_t(block.ax + 0x10), 0};
         install(at, calls);
         Regs resize;
         resize.ax = 0x4A00;
         resize.es = block.ax;
         resize.bx = 0x08;
         ASSERT_FALSE(call(resize).carry());
       }},
      {"ended program",
       [&](Process& self, Far& at) {
         EXPECT_FALSE(exec(self, "CARELESS").carry());
         at = m().vector(0x60);
       }},
      {"marker copied elsewhere",
       [&](Process&, Far& at) {
         const Regs block = call(0x4800, 0x10);
         ASSERT_FALSE(block.carry());
         install(Far{block.ax, 0}, calls);
         at = Far{block.ax, 0x80};
         m().memory().move(at.linear(), Far{block.ax, 0}.linear(), NATIVE_MARKER_SIZE);
         m().setVector(0x60, at);
       }},
  };
  runProgram([&](Process& self) {
    shrink(self);
    for (const Case& c : cases) {
      Far at;
      c.leave(self, at);
      char where[16];
      std::snprintf(where, sizeof where, "%04X:%04X", unsigned(at.seg), unsigned(at.off));
      Regs r;
      try {
        m().int86(0x60, r);
        ADD_FAILURE() << c.name << ": the call went through";
      } catch (const MachineFault& fault) {
        const std::string text = fault.what();
        EXPECT_NE(text.find("interrupt 60h"), std::string::npos) << c.name << ": " << text;
        EXPECT_NE(text.find(where), std::string::npos) << c.name << ": " << text;
      }
    }
    return 0;
  });
  EXPECT_EQ(calls, 0);
}

// A routine whose memory is released while it runs finishes its call.
TEST_F(NestedProgramsTest, RoutineReleasedWhileItRunsFinishesItsCall) {
  bool finished = false;
  runProgram([&](Process& self) {
    shrink(self);
    const Regs block = call(0x4800, 0x10);
    EXPECT_FALSE(block.carry());
    std::string text(64, 'x');  // a capture that must outlive the release
    m().setVector(0x60, m().installNative(Far{block.ax, 0}, [&, text, seg = block.ax](Regs&) {
      Regs release;
      release.ax = 0x4900;
      release.es = seg;
      EXPECT_FALSE(call(release).carry());
      finished = text == std::string(64, 'x');
    }));
    Regs r;
    m().int86(0x60, r);
    EXPECT_THROW(m().int86(0x60, r), MachineFault);
    return 0;
  });
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace pc
