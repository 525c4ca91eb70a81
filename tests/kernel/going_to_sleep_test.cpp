// GoToSleep and RemoveFromMemory with a bare application in front of the
// real BIOS and DOS: what each wake-up reports, what the entries do once the
// program is installed, a refused resize, and the removal.

#include <gtest/gtest.h>

#include "kernel/kernel_fixture.h"
#include "pc/ems.h"

namespace kernel_test {
namespace {

namespace scan = support::scan;

void HotKey(KernelPc& k) {
  k.pc.runTicks(2);
  k.pc.press(scan::RIGHT_SHIFT);
  k.pc.tap(scan::SPACE);
  k.pc.release(scan::RIGHT_SHIFT);
  k.pc.runTicks(2);
  k.pc.runUntilIdle();
}

TEST(GoToSleep, EachWakeUpReportsTheModeTheReasonAndDosBusy) {
  KernelPc k([](pc::MachineConfig& c) { c.emsKiB = 512; });
  struct Wake {
    int16_t mode, reason, status;
  };
  std::vector<Wake> wakes;
  int16_t diskAfter = 0;
  kernel::ParkingMode parkingAfter{};
  const pc::Far keyboard = k.pc.m.vector(0x09);
  k.Run([&](kernel::KernelEntries& e, uint16_t) {
    PrepareApplication(k, e);
    int16_t mode = 57, reason = 1, status = 0;
    e.GoToSleep(mode, reason, status);  // installs; returns at the first pop-up
    wakes.push_back({mode, reason, status});
    e.UseDiskSwap("", diskAfter);
    e.UseDosMemory();
    parkingAfter = k.kernel.settings().parking;
    e.GoToSleep(mode, reason, status);
    wakes.push_back({mode, reason, status});
    e.RemoveFromMemory(status);
    return 9;  // not reached
  });
  EXPECT_NE(k.pc.m.vector(0x09), keyboard) << "installed";
  EXPECT_TRUE(wakes.empty());
  HotKey(k);
  ASSERT_EQ(wakes.size(), 1u);
  EXPECT_EQ(wakes[0].mode, 3);
  EXPECT_EQ(wakes[0].reason, 6) << "the hot key";
  EXPECT_EQ(wakes[0].status, 0);
  EXPECT_EQ(diskAfter, -1) << "no disk swap once installed";
  EXPECT_EQ(parkingAfter, kernel::ParkingMode::EXPANDED_MEMORY);
  HotKey(k);
  ASSERT_EQ(wakes.size(), 2u);
  EXPECT_EQ(wakes[1].reason, 6);
  EXPECT_EQ(k.pc.m.vector(0x09), keyboard) << "removed: the vectors are back";
  EXPECT_EQ(k.pc.m.ems().openHandles(), 0);
}

// The application holds the memory right above its block, so the block
// cannot grow to the image: status 2, and nothing of the kernel is hooked.
TEST(GoToSleep, ARefusedResizeInstallsNothing) {
  KernelPc k;
  const pc::Far keyboard = k.pc.m.vector(0x09), timer = k.pc.m.vector(0x08);
  const pc::Far ctrlBreak = k.pc.m.vector(0x1B);
  int16_t status = -5;
  k.Run([&](kernel::KernelEntries& e, uint16_t) {
    PrepareApplication(k, e);
    pc::Regs take;
    take.bx = 0x100;
    k.Dos(0x4800, take);  // the block the probe found, taken
    int16_t mode = 57, reason = 1;
    e.GoToSleep(mode, reason, status);
    return 0;
  });
  EXPECT_EQ(status, 2);
  EXPECT_EQ(k.pc.m.vector(0x09), keyboard);
  EXPECT_EQ(k.pc.m.vector(0x08), timer);
  EXPECT_EQ(k.pc.m.vector(0x1B), ctrlBreak) << "the application's own Ctrl-Break is back";
}

// Without an area of its own the kernel places 16 KiB above the image, keeps
// the interrupted screen there at every pop-up and puts it back, with the
// cursor, at the return.
TEST(GoToSleep, TheKernelKeepsTheScreenForAnApplicationThatDoesNot) {
  KernelPc k([](pc::MachineConfig& c) { c.emsKiB = 512; });
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col)
      k.pc.memory().write8(k.pc.cellAddress(row, col, 0), uint8_t('a' + (row + col) % 26));
  pc::Regs place;
  place.ax = 0x0200;
  place.dx = 0x0A14;
  k.pc.callInTask(0x10, place);
  uint16_t areaWords = 0;
  k.Run([&](kernel::KernelEntries& e, uint16_t) {
    PrepareApplication(k, e, false);
    int16_t mode = 57, reason = 1, status = 0;
    e.GoToSleep(mode, reason, status);
    areaWords = k.kernel.settings().screenAreaWords;
    // The application draws all over the screen and moves the cursor.
    for (int i = 0; i < 2000; ++i) k.pc.memory().write8(0xB8000 + uint32_t(i) * 2, '#');
    pc::Regs move;
    move.ax = 0x0200;
    k.pc.m.int86(0x10, move);
    e.GoToSleep(mode, reason, status);
    return 0;
  });
  HotKey(k);
  EXPECT_EQ(areaWords, 8192);
  EXPECT_EQ(k.pc.text(1, 1, 3), "cde") << "the interrupted screen is back";
  EXPECT_EQ(k.pc.text(25, 78, 3), "zab");
  EXPECT_EQ(k.pc.cursor(0), (std::pair<int, int>{11, 21}));
}

}  // namespace
}  // namespace kernel_test
