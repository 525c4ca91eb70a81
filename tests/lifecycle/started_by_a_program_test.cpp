// TALLYPOP run by another program of the machine through load and execute,
// as a command line runs it, rather than as the machine's first program.

#include <gtest/gtest.h>

#include <string>

#include "lifecycle/program_fixture.h"
#include "support/program_calls.h"

namespace lifecycle_test {
namespace {

namespace scan = support::scan;

constexpr uint8_t SCAN_2 = 0x03, SCAN_3 = 0x04, SCAN_PAD_PLUS = 0x4E;

TEST(StartedByAProgram, OpensItsWindowWorksAndGivesItsParentTheExitCode) {
  ProgramPc p;
  p.FillScreen(HostCell);
  uint16_t childCode = 0xFFFF;
  uint16_t parentPsp = 0;
  p.pc.m.dos().registerProgram("PARENT", [&](pc::Process& self) {
    parentPsp = self.psp;
    EXPECT_TRUE(support::ShrinkProgram(p.pc.m, self.psp));
    EXPECT_FALSE(support::ExecProgram(p.pc.m, self.psp, "TALLYPOP").carry());
    pc::Regs code;
    code.ax = 0x4D00;
    p.pc.m.int86(0x21, code);
    childCode = code.ax;
    return 3;
  });
  p.pc.m.dos().boot("PARENT");
  // The opening waits on ticks: they reach a program started by another.
  ASSERT_EQ(p.pc.runUntilIdle().stop, pc::RunStop::IDLE);
  EXPECT_EQ(p.pc.text(4, 42, 3), "Deg");
  ASSERT_NE(p.app, nullptr);
  const uint16_t psp = p.pc.m.dos().currentPsp();
  EXPECT_NE(psp, parentPsp);
  EXPECT_EQ(p.pc.m.dos().process(psp)->parentPsp, parentPsp);

  for (uint8_t code : {SCAN_2, SCAN_PAD_PLUS, SCAN_3, scan::ENTER}) {
    p.pc.tap(code);
    p.pc.runTicks(2);
  }
  EXPECT_EQ(p.pc.text(3, 12, 25), std::string(24, ' ') + "5");
  // The tape's variables are in the program's own memory block, with the
  // rest of its state.
  const auto* tape = reinterpret_cast<const uint8_t*>(&p.app->tape());
  const uint8_t* image = p.pc.memory().view(pc::Far{psp, 0}.linear(), 1).data();
  uint16_t blockParagraphs = 0;
  for (const pc::MemoryBlock& block : p.pc.m.dos().memoryChain().blocks())
    if (block.segment == psp) blockParagraphs = block.size;
  EXPECT_GE(tape, image);
  EXPECT_LT(tape + sizeof(lifecycle::TapeState), image + blockParagraphs * 16u);
  EXPECT_GT(p.app->tape().TapeLines, 0);

  p.pc.tap(scan::ESC);
  const pc::RunResult end = p.pc.runUntilIdle();
  ASSERT_EQ(end.stop, pc::RunStop::EXITED);
  EXPECT_EQ(end.exitCode, 3) << "the parent's own end ends the run";
  EXPECT_EQ(childCode, 0x0000);
  EXPECT_TRUE(p.ScreenIs(HostCell));
}

}  // namespace
}  // namespace lifecycle_test
