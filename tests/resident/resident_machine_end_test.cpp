// The machine ending with TALLYPOP still resident, asleep or open: the swap
// files of a copy parked on disk are deleted, so nothing is left in the directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kernel/resident_service.h"
#include "resident/resident_machine.h"

namespace resident_test {
namespace {

TEST(ResidentMachineEnd, ExitWithTallypopAsleepLeavesNoSwapFiles) {
  for (const char* option : {"disk", "ems"}) {
    SCOPED_TRACE(option);
    ResidentMachine r;
    r.Boot(option);
    const bool disk = std::string(option) == "disk";
    ASSERT_EQ(std::filesystem::exists(r.drive.path() / "C101"), disk);
    ASSERT_EQ(r.Enter("EXIT").stop, pc::RunStop::EXITED);
    kernel::DeleteSleepingSwapFiles(r.pc.m);
    EXPECT_FALSE(std::filesystem::exists(r.drive.path() / "C100"));
    EXPECT_FALSE(std::filesystem::exists(r.drive.path() / "C101"));
    kernel::DeleteSleepingSwapFiles(r.pc.m);  // a second call finds nothing to do
  }
}

// Ended (by a signal, or the terminal lost) while the calculator is open: its
// vector 66h is out of the live table then, but its files go as well.
TEST(ResidentMachineEnd, AMachineEndedWithTheCalculatorOpenLeavesNoSwapFiles) {
  ResidentMachine r;
  r.Boot("disk");
  r.HotKey();
  ASSERT_TRUE(r.CalculatorShown());
  ASSERT_TRUE(std::filesystem::exists(r.drive.path() / "C100"));
  kernel::DeleteSleepingSwapFiles(r.pc.m);
  EXPECT_FALSE(std::filesystem::exists(r.drive.path() / "C100"));
  EXPECT_FALSE(std::filesystem::exists(r.drive.path() / "C101"));
}

TEST(ResidentMachineEnd, AMachineWithoutAResidentCopyIsLeftAlone) {
  ResidentMachine r;
  r.Boot("disk");
  r.Enter("TPREMOVE");
  std::filesystem::path kept = r.drive.path() / "C100";
  { std::ofstream(kept) << "the user's own file"; }
  ASSERT_EQ(r.Enter("EXIT").stop, pc::RunStop::EXITED);
  kernel::DeleteSleepingSwapFiles(r.pc.m);
  EXPECT_TRUE(std::filesystem::exists(kept));
}

}  // namespace
}  // namespace resident_test
