// Load and execute, terminate and stay resident, each program a task.
#include "dos_fixture.h"
#include "pc/dos/psp.h"

namespace pc {
namespace {

using ProcessTest = DosTest;

// The request a caller lays out: a tail longer than a PSP holds arrives cut to
// 126 characters with its CR, and the child gets the caller's FCBs.
TEST_F(ProcessTest, ExecRequestCutsALongTailToWhatThePspHolds) {
  // 126 is the longest tail that fits and 127 the first that is cut; 0 puts the CR straight after
  // the count byte.
  for (const size_t length : {size_t(0), size_t(126), size_t(127), size_t(200)}) {
    std::string seen;
    dos().registerProgram("child", [&](Process& self) {
      seen = self.tail;
      const Far psp{self.psp, 0};
      // The count byte leaves out the closing CR, so a cut tail of 126 stores 126 here and its CR
      // 127 bytes past the count.
      EXPECT_EQ(m().memory().read8(psp + PSP_TAIL), seen.size());
      EXPECT_EQ(m().memory().read8(psp + uint16_t(PSP_TAIL + 1 + seen.size())), '\r');
      return 0;
    });
    const std::string tail(length, 'x');
    runProgram([&](Process& self) {
      shrink(self, 0x100);
      EXPECT_FALSE(exec(self, "child.com", tail).carry()) << length;
      return 0;
    });
    EXPECT_EQ(seen, tail.substr(0, PSP_TAIL_MAX)) << length;
    machine.reset();
  }
}

TEST_F(ProcessTest, ChildGetsAPspAndTheParentResumesWithItsExitCode) {
  std::vector<std::string> log;
  uint16_t freeBefore = 0, freeAfter = 0;
  dos().registerProgram("child", [&](Process& self) {
    const Memory& memory = m().memory();
    const Far psp{self.psp, 0};
    // The PSP opens with the bytes CD 20, an int 20h instruction, which read as a little-endian
    // word is 20CDh.
    EXPECT_EQ(memory.read16(psp), 0x20CD);
    EXPECT_EQ(self.tail, " hello");
    EXPECT_EQ(memory.read8(psp + PSP_TAIL), 6);
    // The count takes one byte and " hello" six, its leading space included, so the CR is at
    // offset 7.
    EXPECT_EQ(memory.read8(psp + uint16_t(PSP_TAIL + 7)), '\r');
    EXPECT_EQ(memory.read16(psp + PSP_PARENT), self.parentPsp);
    EXPECT_EQ(dos().currentPsp(), self.psp);
    EXPECT_EQ(call(0x6200).bx, self.psp);
    // The largest free block: its top is the end of conventional memory.
    EXPECT_EQ(memory.read16(psp + PSP_MEMORY_TOP), 0xA000);
    // The environment ends with the program's own path.
    const Far env{memory.read16(psp + PSP_ENVIRONMENT), 0};
    std::string strings;
    for (uint16_t i = 0; i < 0x100; ++i) strings.push_back(char(memory.read8(env + i)));
    // The explicit length keeps the embedded zeros, where a plain literal would stop at the first.
    // It counts 4 + 12 + 1 = 17: two zeros closing the variables, the word 0001h, the path in
    // capitals and its terminator.
    EXPECT_NE(strings.find(std::string("\0\0\x01\0C:\\CHILD.COM\0", 17)), std::string::npos);
    log.push_back("child");
    call(0x4C07);
    // Reached only if 4Ch comes back to the program it should have ended.
    ADD_FAILURE() << "4Ch returned";
    return 0;
  });
  runProgram([&](Process& self) {
    shrink(self, 0x100);
    // No block of FFFFh paragraphs can exist, so the request fails and BX gives the largest free
    // block; the same probe after the child's end shows whether anything leaked.
    freeBefore = call(0x4800, 0xFFFF).bx;
    const Regs r = exec(self, "child.com", " hello");
    EXPECT_FALSE(r.carry());
    log.push_back("parent resumed");
    // 4Dh answers with the way of ending in AH and the exit code in AL: 00h for a normal end, 07h
    // from the child's 4C07h.
    EXPECT_EQ(call(0x4D00).ax, 0x0007);
    EXPECT_EQ(call(0x4D00).ax, 0x0000);  // given once, as DOS does
    EXPECT_EQ(dos().currentPsp(), self.psp);
    freeAfter = call(0x4800, 0xFFFF).bx;
    return 3;
  });
  EXPECT_EQ(log, (std::vector<std::string>{"child", "parent resumed"}));
  EXPECT_EQ(freeAfter, freeBefore);  // the child's block and environment are free again
}

TEST_F(ProcessTest, EveryWayToEndGivesTheParentItsCode) {
  struct Case {
    const char* name;
    std::function<int(Process&)> body;
    // The whole AX that 4Dh answers. Only the low byte of an exit code survives, so a body
    // returning 1234h gives 0034h, and an end by Ctrl-C puts 01h in AH.
    uint16_t code;
  };
  const Case cases[] = {
      {"RETURNS", [](Process&) { return 0x1234; }, 0x0034},
      {"EXIT4C",
       [this](Process&) {
         call(0x4C05);
         // A call that wrongly returned would show up as code 0009h instead of the expected one.
         return 9;
       },
       0x0005},
      {"EXIT00",
       [this](Process&) {
         call(0x0000);
         return 9;
       },
       0x0000},
      {"INT20",
       [this](Process&) {
         Regs r;
         m().int86(0x20, r);
         return 9;
       },
       0x0000},
      {"CTRLC",
       [this](Process&) {
         keys.push_back(0x2E03);  // Ctrl-C at a read: int 23h ends the program
         call(0x0100);
         return 9;
       },
       0x0100},
  };
  for (const Case& c : cases) dos().registerProgram(c.name, c.body);
  std::vector<uint16_t> codes;
  runProgram([&](Process& self) {
    shrink(self, 0x100);
    for (const Case& c : cases) {
      EXPECT_FALSE(exec(self, c.name, "").carry()) << c.name;
      // Read before the next exec, because the code is given only once and belongs to the latest
      // child.
      codes.push_back(call(0x4D00).ax);
    }
    return 0;
  });
  // Stops here if the run ended early, since the loop below pairs codes with cases by index.
  ASSERT_EQ(codes.size(), std::size(cases));
  for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(codes[i], cases[i].code) << cases[i].name;
}

TEST_F(ProcessTest, ProgramsAreFoundByNameInAnyCaseWithOrWithoutExtension) {
  int runs = 0;
  dos().registerProgram("Tool.exe", [&](Process&) { return ++runs; });
  std::vector<uint16_t> errors;
  runProgram([&](Process& self) {
    shrink(self, 0x100);
    // The extension asked for need not match the registered one: "tool.com" also finds Tool.exe.
    for (const char* name : {"TOOL", "tool.com", "C:\\Tool.EXE", "tool.exe"})
      EXPECT_FALSE(exec(self, name, "").carry()) << name;
    const Regs missing = exec(self, "NOSUCH", "");
    EXPECT_TRUE(missing.carry());
    EXPECT_EQ(missing.ax, 2);
    // Reuses the failed call's registers and changes only the function: AL = 03h, load overlay, is
    // refused with error 1, invalid function.
    Regs overlay = missing;
    overlay.ax = 0x4B03;
    EXPECT_EQ(call(overlay).ax, 1);
    return 0;
  });
  // Four names found, four runs: neither the missing program nor the overlay request started
  // anything.
  EXPECT_EQ(runs, 4);
}

TEST_F(ProcessTest, ExecWithoutRoomForTheChildAnswersNotEnoughMemory) {
  dos().registerProgram("CHILD", [](Process&) { return 0; });
  runProgram([&](Process& self) {
    // The parent keeps its whole block: no room for the child's environment.
    const Regs r = exec(self, "CHILD", "");
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.ax, 8);
    return 0;
  });
}

TEST_F(ProcessTest, ResidentProgramKeepsItsParagraphsAndItsTaskWaitsToBeResumed) {
  std::vector<std::string> log;
  Task* parentTask = nullptr;
  uint16_t residentPsp = 0;
  dos().registerProgram("TSR", [&](Process& self) {
    residentPsp = self.psp;
    log.push_back("tsr installs");
    Regs r;
    r.ax = 0x3102;
    r.dx = 0x40;
    // Suspends this task inside the call and lets the parent's exec return; the lines below run
    // only once the parent switches back here.
    call(r);
    // Resumed by a kernel that switched to this task.
    log.push_back("tsr resumed in its 31h call");
    EXPECT_EQ(dos().inDosCount(), 0);
    // Returning instead would end the resident program. The task stays suspended here, which is
    // why it can still be found after the run.
    m().tasks().switchTo(*parentTask);
    return 0;
  });
  runProgram([&](Process& self) {
    // Set before the exec, since the resident program needs it to hand control back.
    parentTask = &m().tasks().currentTask();
    shrink(self, 0x100);
    EXPECT_FALSE(exec(self, "TSR", "").carry());
    log.push_back("parent resumed");
    // AH = 03h marks an end that stayed resident, and AL = 02h is the code from 3102h.
    EXPECT_EQ(call(0x4D00).ax, 0x0302);
    EXPECT_EQ(dos().currentPsp(), self.psp);
    EXPECT_EQ(dos().inDosCount(), 0);
    // The resident block holds exactly the 40h paragraphs it kept.
    bool found = false;
    for (const MemoryBlock& block : dos().memoryChain().blocks()) {
      if (block.segment != residentPsp) continue;
      found = true;
      EXPECT_EQ(block.owner, residentPsp);
      EXPECT_EQ(block.size, 0x40);
    }
    EXPECT_TRUE(found);
    // The PSP's memory top moves down with the block, to the segment just past the paragraphs
    // kept.
    EXPECT_EQ(m().memory().read16(Far{residentPsp, PSP_MEMORY_TOP}), residentPsp + 0x40);
    Task* resident = dos().residentTask(residentPsp);
    EXPECT_NE(resident, nullptr);
    // A fatal assertion cannot be used in a function that returns a value, so the null case leaves
    // by hand.
    if (!resident) return 1;
    EXPECT_FALSE(resident->finished());
    // Comes back when the resident program switches to parentTask, so its log entry precedes
    // "parent again".
    m().tasks().switchTo(*resident);
    log.push_back("parent again");
    return 0;
  });
  EXPECT_EQ(log, (std::vector<std::string>{"tsr installs", "parent resumed",
                                           "tsr resumed in its 31h call", "parent again"}));
  EXPECT_NE(dos().residentTask(residentPsp), nullptr);
}

TEST_F(ProcessTest, BootProgramRunsInItsTaskAndEndsTheRun) {
  const RunResult result = runProgram(
      [](Process& self) {
        EXPECT_EQ(self.tail, " EMS");
        return 4;
      },
      " EMS");
  EXPECT_EQ(result.stop, RunStop::EXITED);
  EXPECT_EQ(result.exitCode, 4);
}

}  // namespace
}  // namespace pc
