// Two machines resident on disk in one directory, as two copies of TALLYPOP
// started in one folder: each holds its own two swap files (the second takes
// C102 and C103), neither sees the other's calculator, and the first one's
// removal takes nothing from the second.

#include <gtest/gtest.h>

#include <filesystem>

#include "resident/resident_machine.h"

namespace resident_test {
namespace {

namespace fs = std::filesystem;

const std::string TWELVE = "                       12";
const std::string FRESH(25, ' ');  // a calculator not used yet

TEST(ResidentTwoMachines, EachCopyInOneDirectoryKeepsItsOwnSwapFiles) {
  ResidentMachine first;
  first.Boot("DISK");
  first.HotKey();
  ASSERT_TRUE(first.CalculatorShown());
  first.Keys("12");
  first.Esc();

  ResidentMachine second([&](pc::MachineConfig& c) { c.driveC = first.drive.path().string(); });
  second.Boot("DISK");
  ASSERT_TRUE(second.Shows("TALLYPOP is Loaded into Memory")) << second.Screen();
  for (const char* name : {"C100", "C101", "C102", "C103"})
    EXPECT_TRUE(fs::exists(first.drive.path() / name)) << name;

  second.HotKey();
  ASSERT_TRUE(second.CalculatorShown());
  EXPECT_EQ(second.Display(), FRESH) << "the second copy's own calculator";
  second.Keys("7");
  second.Esc();
  first.HotKey();
  ASSERT_TRUE(first.CalculatorShown()) << first.Screen();
  EXPECT_EQ(first.Display(), TWELVE) << "the first copy's calculator as it was left";
  first.Esc();

  first.Enter("TPREMOVE");
  ASSERT_TRUE(first.Shows("TALLYPOP removed from memory.")) << first.Screen();
  EXPECT_FALSE(fs::exists(first.drive.path() / "C100"));
  EXPECT_FALSE(fs::exists(first.drive.path() / "C101"));
  for (int i = 0; i < 2; ++i) {
    second.HotKey();
    ASSERT_TRUE(second.CalculatorShown()) << second.Screen();
    EXPECT_EQ(second.Display(), "                        7");
    second.Esc();
  }
  EXPECT_FALSE(second.Shows("Error during swap")) << second.Screen();
  second.Enter("TPREMOVE");
  EXPECT_TRUE(fs::is_empty(first.drive.path()));
}

// A third copy started after the first was removed takes the free numbers
// again, and never the second's.
TEST(ResidentTwoMachines, ANewCopyTakesTheNumbersLetGoAndNeverHeldOnes) {
  auto in = [](const ResidentMachine& m) {
    return [&m](pc::MachineConfig& c) { c.driveC = m.drive.path().string(); };
  };
  ResidentMachine first;
  first.Boot("DISK");
  ResidentMachine second(in(first));
  second.Boot("DISK");
  first.Enter("TPREMOVE");
  ResidentMachine third(in(first));
  third.Boot("DISK");
  for (const char* name : {"C100", "C101", "C102", "C103"})
    EXPECT_TRUE(fs::exists(first.drive.path() / name)) << name;
  EXPECT_FALSE(fs::exists(first.drive.path() / "C104"));
  third.HotKey();
  EXPECT_TRUE(third.CalculatorShown());
  third.Esc();
  second.HotKey();
  EXPECT_TRUE(second.CalculatorShown());
  second.Esc();
}

}  // namespace
}  // namespace resident_test
