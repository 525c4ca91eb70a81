// The quick window: the same stages drawn without their pauses, so that the
// window is open, and the interrupted screen back, at once, with the very
// pictures of the animated window; in a calculator that runs once and in a
// resident one over a program, in each parking mode.

#include <gtest/gtest.h>

#include <vector>

#include "lifecycle/resident_fixture.h"

namespace lifecycle_test {
namespace {

constexpr int OPENING_TICKS = 62;
constexpr int CLOSING_TICKS = 39;

std::vector<support::Cell> Screen(support::TestPc& pc) {
  std::vector<support::Cell> cells;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) cells.push_back(pc.cell(row, col, 0));
  return cells;
}

// A run that opens the window, types a sum and leaves: the screens with the window
// open, after the sum and after the end, and the ticks that opening and closing took.
struct RunOnce {
  std::vector<support::Cell> opened, worked, ended;
  uint64_t openingTicks = 0, closingTicks = 0;
};

RunOnce RunOnceWith(bool quick) {
  ProgramPc p;
  p.settings.quickWindow = quick;
  p.FillScreen(HostCell);
  p.Boot();
  EXPECT_EQ(p.pc.runUntilIdle().stop, pc::RunStop::IDLE);
  RunOnce run;
  run.openingTicks = p.pc.m.ticks();
  run.opened = Screen(p.pc);
  support::TypeKeys(p.pc, "2+3=");
  run.worked = Screen(p.pc);
  const uint64_t leftAt = p.pc.m.ticks();
  p.pc.tap(support::scan::ESC);
  EXPECT_EQ(p.pc.runUntilIdle().stop, pc::RunStop::EXITED);
  run.closingTicks = p.pc.m.ticks() - leftAt;
  run.ended = Screen(p.pc);
  EXPECT_TRUE(p.ScreenIs(HostCell));
  return run;
}

TEST(QuickWindow, RunOnceOpensAndClosesAtOnceWithTheSamePictures) {
  const RunOnce animated = RunOnceWith(false);
  const RunOnce quick = RunOnceWith(true);
  EXPECT_GE(animated.openingTicks, uint64_t(OPENING_TICKS));
  EXPECT_GE(animated.closingTicks, uint64_t(CLOSING_TICKS));
  EXPECT_EQ(quick.openingTicks, 0u);
  EXPECT_LE(quick.closingTicks, 1u) << "only the Esc key's own tick";
  EXPECT_TRUE(quick.opened == animated.opened) << "the open window differs";
  EXPECT_TRUE(quick.worked == animated.worked) << "the window after 2+3= differs";
  EXPECT_TRUE(quick.ended == animated.ended) << "the screen given back differs";
}

// Resident over a host program: the hot key's pop-up and the sleep after it.
struct ResidentRun {
  std::vector<support::Cell> opened, ended;
  uint64_t openingTicks = 0, closingTicks = 0;
};

ResidentRun ResidentWith(const char* option, bool quick) {
  ResidentPc r;
  r.settings.quickWindow = quick;
  r.BootHost([&](HostIo& io) {
    io.Run("TALLYPOP", option);
    io.ReadLine();
  });
  ResidentRun run;
  r.pc.runTicks(2);
  r.pc.press(support::scan::RIGHT_SHIFT);
  r.pc.tap(support::scan::SPACE);
  r.pc.release(support::scan::RIGHT_SHIFT);
  const uint64_t pressedAt = r.pc.m.ticks();
  r.pc.runTicks(2);
  r.pc.runUntilIdle();
  EXPECT_TRUE(r.CalculatorShown());
  run.openingTicks = r.pc.m.ticks() - pressedAt;
  run.opened = Screen(r.pc);
  const uint64_t leftAt = r.pc.m.ticks();
  r.Esc();
  run.closingTicks = r.pc.m.ticks() - leftAt;
  run.ended = Screen(r.pc);
  EXPECT_FALSE(r.CalculatorShown());
  return run;
}

TEST(QuickWindow, ResidentPopsUpAndSleepsAtOnceWithTheSamePictures) {
  for (const char* option : {" EMS", " DISK", " DOS"}) {
    SCOPED_TRACE(option);
    const ResidentRun animated = ResidentWith(option, false);
    const ResidentRun quick = ResidentWith(option, true);
    EXPECT_GE(animated.openingTicks, uint64_t(OPENING_TICKS));
    EXPECT_GE(animated.closingTicks, uint64_t(CLOSING_TICKS));
    // The hot key waits for its tick; the window itself takes none.
    EXPECT_LE(quick.openingTicks, 2u);
    EXPECT_LE(quick.closingTicks, 1u);
    EXPECT_TRUE(quick.opened == animated.opened) << "the open window differs";
    EXPECT_TRUE(quick.ended == animated.ended) << "the screen given back differs";
  }
}

}  // namespace
}  // namespace lifecycle_test
