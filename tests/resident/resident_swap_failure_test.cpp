// A swap that fails while TALLYPOP is resident: the message stays on the
// screen, TALLYPOP ends and the programs started after the command line with
// it, and the machine goes on at the prompt with its memory sound, TALLYPOP
// ready to be started again. Only a machine whose memory cannot be put right
// stops, and its host reports the failure.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "kernel/kernel_core.h"
#include "pc/dos/psp.h"
#include "pc/ems.h"
#include "resident/resident_machine.h"
#include "support/small_filesystem.h"

namespace resident_test {
namespace {

namespace fs = std::filesystem;

// The content of a parked file changed in place, the issue a user's program
// (or another copy's) could cause: the read fails as a transfer.
void Rewrite(const fs::path& file, const std::function<void(std::string&)>& change) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  change(bytes);
  std::ofstream(file, std::ios::binary | std::ios::in) << bytes;
}

constexpr const char* FAILURE = "Error during swap with expanded memory or disk file.";

// After the failure: the message, then a prompt that works with sound memory
// (MEM walks the chain of memory blocks, TALLYPOP needs most of it), the hot
// key that no longer reaches the old copy, a new copy that works, and EXIT.
void ExpectTheMachineGoesOn(ResidentMachine& r, const std::string& option = "DISK") {
  EXPECT_TRUE(r.Shows(FAILURE)) << r.Screen();
  EXPECT_TRUE(r.Shows("Attempting to terminate process.")) << r.Screen();
  EXPECT_FALSE(r.CalculatorShown());
  EXPECT_EQ(r.pc.m.host().reportedFailure(), "");
  r.Enter("MEM");
  EXPECT_TRUE(r.Shows("bytes free conventional memory")) << r.Screen();
  EXPECT_FALSE(r.Shows("Memory allocation error")) << r.Screen();
  r.HotKey();
  EXPECT_FALSE(r.CalculatorShown()) << "the failed copy is out of the vectors";
  r.Keys("\b");
  r.Enter("TALLYPOP " + option);
  ASSERT_TRUE(r.Shows("TALLYPOP is Loaded into Memory")) << r.Screen();
  r.HotKey();
  EXPECT_TRUE(r.CalculatorShown()) << r.Screen();
  r.Esc();
  EXPECT_EQ(r.Enter("TPREMOVE").stop, pc::RunStop::IDLE);
  EXPECT_EQ(r.Enter("EXIT").stop, pc::RunStop::EXITED);
  EXPECT_EQ(r.pc.m.host().reportedFailure(), "");
}

// EMSHOLD, started after TALLYPOP and interrupted by the failed pop-up or
// return, was abandoned: the prompt is back without its key and its report.
void ExpectEmsHoldAbandoned(ResidentMachine& r) {
  r.pc.runTicks(4);
  EXPECT_TRUE(r.Shows("C:\\>")) << "the program is abandoned, the prompt is back";
  EXPECT_FALSE(r.Shows("EMSHOLD:")) << r.Screen();
}

TEST(ResidentSwapFailure, ASwapFileSpoiledWhileAsleepEndsTallypopAndTheMachineGoesOn) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> spoil;
  };
  const Case cases[] = {
      {"the calculator's file random bytes of its size",
       [](const fs::path& c) {
         Rewrite(c / "C101", [](std::string& b) {
           std::mt19937 random(2);
           for (char& byte : b) byte = char(random());
         });
       }},
      {"a byte of the calculator's file changed",
       [](const fs::path& c) { Rewrite(c / "C101", [](std::string& b) { b[100] ^= 0x40; }); }},
      {"the calculator's file cut short",
       [](const fs::path& c) { fs::resize_file(c / "C101", fs::file_size(c / "C101") / 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResidentMachine r;
    r.Boot("DISK");
    ASSERT_TRUE(r.Shows("TALLYPOP is Loaded into Memory")) << r.Screen();
    c.spoil(r.drive.path());
    r.pc.runTicks(2);
    r.pc.press(support::scan::RIGHT_SHIFT);
    r.pc.tap(support::scan::SPACE);
    r.pc.release(support::scan::RIGHT_SHIFT);
    r.pc.runTicks(4);
    r.pc.runUntilIdle();
    ExpectTheMachineGoesOn(r);
  }
}

// The interrupted program's own file written over while the calculator is
// open: its memory cannot come back, over the prompt (where it was free
// memory) or over a program started later (which is abandoned, its memory
// given back).
TEST(ResidentSwapFailure, TheInterruptedProgramsFileSpoiledWhileOpenEndsTallypopToo) {
  struct Case {
    const char* what;
    const char* program;  // started at the prompt before the hot key, or none
    std::function<void(const fs::path&)> spoil;
  };
  const auto random = [](const fs::path& c) {
    Rewrite(c / "C100", [](std::string& b) {
      std::mt19937 bytes(100);
      for (char& byte : b) byte = char(bytes());
    });
  };
  const Case cases[] = {
      {"random bytes over the prompt", nullptr, random},
      {"cut short over the prompt", nullptr,
       [](const fs::path& c) { fs::resize_file(c / "C100", 1000); }},
      {"random bytes over a program", "EMSHOLD", random},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResidentMachine r;
    r.Boot("DISK");
    if (c.program) r.Enter(c.program);
    r.HotKey();
    ASSERT_TRUE(r.CalculatorShown()) << r.Screen();
    c.spoil(r.drive.path());
    r.Esc();
    if (c.program) ExpectEmsHoldAbandoned(r);
    ExpectTheMachineGoesOn(r);
  }
}

// The calculator's file spoiled while asleep with a program started after
// TALLYPOP running: the pop-up fails, the program is abandoned and its memory
// (which its swap file still holds) comes back to DOS.
TEST(ResidentSwapFailure, APopUpOverAProgramThatFailsAbandonsTheProgram) {
  ResidentMachine r;
  r.Boot("DISK");
  r.Enter("EMSHOLD");
  Rewrite(r.drive.path() / "C101", [](std::string& b) { b[5000] ^= 1; });
  r.HotKey();
  ExpectEmsHoldAbandoned(r);
  ExpectTheMachineGoesOn(r);
}

// Expanded memory that fails at a pop-up over the prompt: the same ending.
TEST(ResidentSwapFailure, ExpandedMemoryFailingAtAPopUpEndsTallypopAndTheMachineGoesOn) {
  ResidentMachine r;
  r.Boot("EMS");
  r.pc.m.ems().failNext(pc::EmsStatus::INTERNAL_ERROR);
  r.HotKey();
  ExpectTheMachineGoesOn(r, "EMS");
}

// When nothing sound can be put back above the resident part (here the
// chain noted at the pop-up is made unsound, and the interrupted program's
// file spoiled), the machine cannot go on: it stops and reports.
TEST(ResidentSwapFailure, AMachineWhoseMemoryCannotBePutRightStopsAndReports) {
  ResidentMachine r;
  r.Boot("DISK");
  r.HotKey();
  ASSERT_TRUE(r.CalculatorShown());
  const uint16_t psp = r.pc.m.dos().currentPsp();
  kernel::KernelCore core(r.pc.m, uint16_t(psp + pc::PSP_PARAGRAPHS));
  ASSERT_EQ(core.data.records.psp, psp);
  core.data.swap.foreground.chainSignature = 0;
  fs::resize_file(r.drive.path() / "C100", 0);
  r.pc.tap(support::scan::ESC);
  const pc::RunResult end = r.pc.runUntilIdle();
  EXPECT_EQ(end.stop, pc::RunStop::STOPPED);
  EXPECT_TRUE(r.Shows(FAILURE)) << r.Screen();
  EXPECT_EQ(r.pc.m.host().reportedFailure(), FAILURE);
}

// The files stay open from their naming to the removal: one taken away from
// the directory, or the directory itself, still holds the calculator, which
// comes up as it was left.
TEST(ResidentSwapFailure, ASwapFileTakenAwayWhileAsleepStillHoldsTheCalculator) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> takeAway;
  };
  const Case cases[] = {
      {"the calculator's file deleted", [](const fs::path& c) { fs::remove(c / "C101"); }},
      {"a directory in place of each",
       [](const fs::path& c) {
         for (const char* name : {"C100", "C101"}) {
           fs::remove(c / name);
           fs::create_directory(c / name);
         }
       }},
      {"the files made read-only",
       [](const fs::path& c) {
         for (const char* name : {"C100", "C101"})
           fs::permissions(c / name, fs::perms::owner_read, fs::perm_options::replace);
       }},
      {"the directory removed", [](const fs::path& c) { fs::remove_all(c); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResidentMachine r;
    r.Boot("DISK");
    r.HotKey();
    ASSERT_TRUE(r.CalculatorShown());
    r.Keys("12");
    r.Esc();
    c.takeAway(r.drive.path());
    for (int i = 0; i < 2; ++i) {
      r.HotKey();
      ASSERT_TRUE(r.CalculatorShown()) << r.Screen();
      EXPECT_EQ(r.Display(), "                       12") << "the state came back";
      r.Esc();
      EXPECT_TRUE(r.Shows("C:\\>")) << r.Screen();
    }
    EXPECT_EQ(r.pc.m.host().reportedFailure(), "");
    std::error_code ignored;
    fs::remove_all(r.drive.path(), ignored);
  }
}

// The disk fills between going to sleep and the first pop-up, which finds no
// room for the interrupted program's memory. The drive quota stands for a
// small disk: it keeps room for the swap files only.
TEST(ResidentSwapFailure, ADiskFullAtTheFirstPopUpEndsInTheSwapError) {
  constexpr uint64_t QUOTA = 400000;
  constexpr uint64_t LEFT_FREE = 1000;  // less than either swap file
  struct Case {
    const char* what;
    bool whileOpen;  // spoiled with the calculator open, found by the return
    std::function<void(const fs::path&)> spoil;
  };
  const auto filled = [](const fs::path& c) {
    uint64_t used = 0;
    for (const fs::directory_entry& file : fs::directory_iterator(c)) used += file.file_size();
    std::ofstream(c / "BIG", std::ios::binary) << std::string(QUOTA - used - LEFT_FREE, 'x');
  };
  const Case cases[] = {
      {"the disk filled", false, filled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResidentMachine r([&](pc::MachineConfig& config) { config.driveCQuotaBytes = QUOTA; });
    r.Boot("DISK");
    ASSERT_TRUE(r.Shows("TALLYPOP is Loaded into Memory")) << r.Screen();
    if (c.whileOpen) {
      r.HotKey();
      ASSERT_TRUE(r.CalculatorShown());
      c.spoil(r.drive.path());
      r.Esc();
    } else {
      c.spoil(r.drive.path());
      r.HotKey();
    }
    EXPECT_FALSE(r.CalculatorShown());
    EXPECT_TRUE(r.Shows(FAILURE)) << r.Screen();
    EXPECT_EQ(r.pc.m.host().reportedFailure(), "");
    fs::remove(r.drive.path() / "BIG");
    ExpectTheMachineGoesOn(r);
  }
}

// The same on a real disk that fills up while TALLYPOP sleeps (a small tmpfs):
// the interrupted program's memory no longer fits into its swap file.
TEST(ResidentSwapFailure, ARealDiskThatFillsWhileAsleepEndsInTheSwapError) {
  support::SmallFilesystem disk(2 << 20);
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs root";
  ResidentMachine r([&](pc::MachineConfig& config) { config.driveC = disk.path().string(); });
  r.Boot("DISK");
  ASSERT_TRUE(r.Shows("TALLYPOP is Loaded into Memory")) << r.Screen();
  ASSERT_TRUE(fs::exists(disk.path() / "C101"));
  ASSERT_TRUE(disk.Fill("BIG"));
  r.HotKey();
  fs::remove(disk.path() / "BIG");
  ExpectTheMachineGoesOn(r);
}

TEST(ResidentSwapFailure, SleepsThatSwapWellReportNothing) {
  for (const char* option : {"EMS", "DISK", "DOS"}) {
    SCOPED_TRACE(option);
    ResidentMachine r;
    r.Boot(option);
    for (int i = 0; i < 3; ++i) {
      r.HotKey();
      ASSERT_TRUE(r.CalculatorShown());
      r.Esc();
    }
    r.Enter("TPREMOVE");
    EXPECT_TRUE(r.Shows("TALLYPOP removed from memory."));
    EXPECT_EQ(r.Enter("EXIT").stop, pc::RunStop::EXITED);
    EXPECT_EQ(r.pc.m.host().reportedFailure(), "");
  }
}

}  // namespace
}  // namespace resident_test

namespace resident_test {
namespace {

// Expanded memory that fails while DOS is busy: the interrupted program is
// ended, the prompt comes back and works, and the machine ends as any other.
TEST(ResidentSwapFailure, ExpandedMemoryFailingUnderABusyDosEndsTheInterruptedProgram) {
  ResidentMachine r;
  r.Boot("EMS");
  r.pc.type("DOSBUSY 3\r");
  r.pc.runTicks(40);  // DOSBUSY is inside DOS
  r.pc.m.ems().failNext(pc::EmsStatus::INTERNAL_ERROR);
  r.pc.press(support::scan::RIGHT_SHIFT);
  r.pc.tap(support::scan::SPACE);
  r.pc.release(support::scan::RIGHT_SHIFT);
  r.pc.runTicks(12);
  r.pc.runUntilIdle();
  EXPECT_TRUE(r.Shows("Error during swap with expanded memory or disk file.")) << r.Screen();
  EXPECT_FALSE(r.Shows("DOSBUSY: done")) << "the interrupted program is abandoned";
  EXPECT_EQ(r.pc.m.host().reportedFailure(), "");
  // The command line works again, with the keyboard and DOS's own vectors;
  // TALLYPOP is out of them.
  r.Enter("VER");
  EXPECT_TRUE(r.Shows("DOS Version")) << r.Screen();
  r.HotKey();
  EXPECT_FALSE(r.CalculatorShown());
  r.Keys("\b");
  EXPECT_EQ(r.Enter("EXIT").stop, pc::RunStop::EXITED);
  EXPECT_EQ(r.pc.m.host().reportedFailure(), "");
}

}  // namespace
}  // namespace resident_test
