// The parking option on the command line: what start-up asks of the kernel
// and tells the user, with a kernel double that records the calls and answers
// as each case needs.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "lifecycle/program_fixture.h"
#include "lifecycle/swap_option.h"

namespace lifecycle_test {
namespace {

class FakeKernel final : public kernel::KernelEntries {
 public:
  int16_t residentAnswer = 0, diskAnswer = 0, emsAnswer = 0;
  std::vector<std::string> calls;
  int16_t sleepKey = 0, sleepMask = 0;
  std::function<void()> atSleep;  // looks at the screen when GoToSleep is called
  bool wakeOnce = false;          // the first GoToSleep wakes over a mode 3 screen

  void ProbeFreeMemory(int16_t& distance, int16_t& status) override {
    calls.push_back("ProbeFreeMemory");
    distance = 0x1000;
    status = 0;
  }
  void SetKernelScreenArea(int16_t size) override {
    calls.push_back("SetKernelScreenArea " + std::to_string(size));
  }
  void KeepScreenOnReturn() override { calls.push_back("KeepScreenOnReturn"); }
  void RegisterResidentCopy(std::string_view name, int16_t id, int16_t& status) override {
    calls.push_back("RegisterResidentCopy " + std::string(name) + " " + std::to_string(id));
    status = residentAnswer;
  }
  void SetSwapFileTag(std::string_view tag) override {
    calls.push_back("SetSwapFileTag " + std::string(tag));
  }
  void AllowSwapFileReuse() override { calls.push_back("AllowSwapFileReuse"); }
  void UseDiskSwap(std::string_view directory, int16_t& status) override {
    calls.push_back("UseDiskSwap '" + std::string(directory) + "'");
    status = diskAnswer;
  }
  void UseDosMemory() override { calls.push_back("UseDosMemory"); }
  void UseExpandedMemory(int16_t& status) override {
    calls.push_back("UseExpandedMemory");
    status = emsAnswer;
  }
  // Installation refused: the program ends with its message.
  void GoToSleep(int16_t& keyOrMode, int16_t& maskOrReason, int16_t& status) override {
    calls.push_back("GoToSleep");
    sleepKey = keyOrMode;
    sleepMask = maskOrReason;
    if (atSleep) atSleep();
    if (wakeOnce) {
      wakeOnce = false;
      keyOrMode = 3;
      maskOrReason = 1;
      status = 0;
      return;
    }
    status = kernel::STATUS_NOT_INSTALLED;
  }
  void SetVideoMode(int16_t mode) override {
    calls.push_back("SetVideoMode " + std::to_string(mode));
  }
  void RemoveFromMemory(int16_t& status) override {
    calls.push_back("RemoveFromMemory");
    status = kernel::STATUS_REMOVE_REFUSED;
  }
  void HandPaste(std::string_view, int16_t& status) override {
    calls.push_back("HandPaste");
    status = kernel::STATUS_PASTE_AS_KEYS;
  }
};

class ParkingOptionFixture {
 public:
  ParkingOptionFixture() {
    p.pc.m.dos().registerProgram("PARKTEST", [this](pc::Process& process) {
      lifecycle::Tallypop program(p.pc.m, fake,
                                  uint16_t(process.psp + 0x10 + kernel::KERNEL_PARAGRAPHS));
      return program.Run();
    });
  }
  pc::RunResult Start(const std::string& tail) {
    p.pc.m.dos().boot("PARKTEST", tail);
    return p.pc.runUntilIdle();
  }
  std::string Row(int row) {
    std::string text = p.pc.rowText(row, 0);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  bool Called(const std::string& call) {
    for (const std::string& c : calls()) {
      if (c == call) return true;
    }
    return false;
  }
  const std::vector<std::string>& calls() { return fake.calls; }

  ProgramPc p;
  FakeKernel fake;
};

class ParkingOption : public ::testing::Test, public ParkingOptionFixture {};

const std::vector<std::string> COMMON = {"ProbeFreeMemory", "SetKernelScreenArea 0",
                                         "KeepScreenOnReturn", "RegisterResidentCopy TALLYPOP 7667",
                                         "SetSwapFileTag C1"};

std::vector<std::string> With(std::vector<std::string> tail) {
  std::vector<std::string> all = COMMON;
  all.insert(all.end(), tail.begin(), tail.end());
  return all;
}

TEST_F(ParkingOption, DiskSwappingThatFailsEndsWithItsStatus) {
  fake.diskAnswer = 10;
  const pc::RunResult end = Start(" DISK");
  ASSERT_EQ(end.stop, pc::RunStop::EXITED);
  EXPECT_NE(end.exitCode, 0);
  EXPECT_EQ(calls(), With({"AllowSwapFileReuse", "UseDiskSwap ''"}));
  EXPECT_EQ(Row(1), "TALLYPOP Error 10 During Disk-Swapping Initialization!");
}

TEST_F(ParkingOption, MissingExpandedMemoryIsToldThenTheProgramGoesToSleep) {
  fake.emsAnswer = kernel::STATUS_NO_EXPANDED_MEMORY;
  std::string loaded, hint;
  fake.atSleep = [&] {
    loaded = Row(1);
    hint = Row(2);
  };
  p.pc.m.dos().boot("PARKTEST", " ems");  // lower case is accepted
  p.pc.runTicks(30);
  EXPECT_EQ(Row(1), "EMS Memory not available.  Using DOS Memory.");
  EXPECT_FALSE(Called("GoToSleep")) << "the pause comes first";
  p.pc.runUntilIdle();
  EXPECT_GE(p.pc.m.ticks(), 36u);
  EXPECT_EQ(calls(), With({"UseExpandedMemory", "GoToSleep"}));
  EXPECT_EQ(fake.sleepKey, 57);
  EXPECT_EQ(fake.sleepMask, 1);
  EXPECT_EQ(loaded, "TALLYPOP is Loaded into Memory and is Going to Sleep.");
  EXPECT_EQ(hint, "Use <Right Shift> + <SpaceBar> Key Combination to Awaken.");
  // The refused installation blanks the screen for its own message.
  EXPECT_EQ(Row(2), "Not Enough Memory.  Program not loaded.");
}

TEST_F(ParkingOption, AResidentCopyRefusesASecondOne) {
  fake.residentAnswer = kernel::STATUS_RESIDENT_COPY;
  const pc::RunResult end = Start(" DOS");
  ASSERT_EQ(end.stop, pc::RunStop::EXITED);
  EXPECT_NE(end.exitCode, 0);
  EXPECT_EQ(Row(1), "TALLYPOP Already Installed in Memory.");
  EXPECT_EQ(Row(2), "Use <Right Shift> + <SpaceBar> Key Combination to Awaken.");
  EXPECT_FALSE(Called("SetSwapFileTag C1"));
}

// Where the keyboard cannot report Right Shift (a terminal without the kitty
// protocol), a line of its own under the awaken hint names the key that stands in,
// and the cursor goes below it; a keyboard that reports Right Shift gets no such line.
TEST(ParkingOptionHint, TheStandInKeyIsNamedWhereRightShiftCannotBeReported) {
  const char* HINT = "Use <Right Shift> + <SpaceBar> Key Combination to Awaken.";
  const char* STAND_IN = "In this terminal use <Ctrl> + <SpaceBar>.";
  for (const bool reported : {true, false}) {
    for (const bool installed : {false, true}) {
      SCOPED_TRACE(std::string(reported ? "reported" : "stood in for") +
                   (installed ? ", already installed" : ", loaded"));
      ParkingOptionFixture f;
      f.p.pc.m.keyboard().setRightShiftReported(reported);
      if (installed) f.fake.residentAnswer = kernel::STATUS_RESIDENT_COPY;
      std::vector<std::string> rows;
      int cursorRow = 0;
      f.fake.atSleep = [&] {
        for (int row = 1; row <= 4; ++row) rows.push_back(f.Row(row));
        cursorRow = f.p.pc.bda().byte(pc::bda::CURSOR_POSITIONS + 1) + 1;
      };
      f.Start(" dos");
      if (installed) {
        for (int row = 1; row <= 4; ++row) rows.push_back(f.Row(row));
        cursorRow = f.p.pc.bda().byte(pc::bda::CURSOR_POSITIONS + 1) + 1;
      }
      ASSERT_EQ(rows.size(), 4u);
      EXPECT_EQ(rows[0], installed ? "TALLYPOP Already Installed in Memory."
                                   : "TALLYPOP is Loaded into Memory and is Going to Sleep.");
      EXPECT_EQ(rows[1], HINT);
      EXPECT_EQ(rows[2], reported ? "" : STAND_IN);
      EXPECT_EQ(rows[3], "");
      EXPECT_EQ(cursorRow, reported ? 3 : 4);
    }
  }
}

TEST_F(ParkingOption, TheDosOptionParksInConventionalMemory) {
  const pc::RunResult end = Start(" Dos");
  ASSERT_EQ(end.stop, pc::RunStop::EXITED);
  EXPECT_EQ(calls(), With({"UseDosMemory", "GoToSleep"}));
}

// Every row of the window (columns 8 to 72), one after another.
std::string WindowText(ProgramPc& p) {
  std::string text;
  for (int row = 1; row <= 24; ++row) text += p.pc.text(row, 8, 65, 0) + "\n";
  return text;
}

// Resident, the window tells of the hot key and of Esc putting it to sleep; run
// once, it names neither, in its first stage or complete.
TEST_F(ParkingOption, EveryHintIsTrueInTheModeTheProgramRunsIn) {
  struct Case {
    const char* tail;
    const char* splashHint;
    const char* escHint;
  };
  for (const Case c : {Case{" DOS", "Right Shift + SpaceBar", "Esc sleeps"},
                       Case{"", "Runs once: leaving it", "Esc leaves"}}) {
    SCOPED_TRACE(c.tail);
    ProgramPc other;
    FakeKernel kernel;
    kernel.wakeOnce = true;
    other.pc.m.dos().registerProgram("PARKTEST", [&](pc::Process& process) {
      lifecycle::Tallypop program(other.pc.m, kernel,
                                  uint16_t(process.psp + 0x10 + kernel::KERNEL_PARAGRAPHS));
      return program.Run();
    });
    other.pc.m.dos().boot("PARKTEST", c.tail);
    other.pc.runTicks(30);  // window 1 alone
    const std::string splash = WindowText(other);
    EXPECT_NE(splash.find(c.splashHint), std::string::npos) << splash;
    ASSERT_EQ(other.pc.runUntilIdle().stop, pc::RunStop::IDLE);
    EXPECT_EQ(other.pc.text(5, 12, 10, 0), c.escHint);
    if (c.tail[0] == 0) {
      for (const std::string& text : {splash, WindowText(other)})
        for (const char* untrue : {"Wake", "SpaceBar", "sleep"})
          EXPECT_EQ(text.find(untrue), std::string::npos) << untrue << " in\n" << text;
    }
  }
}

// A screen image without the run-once slots (an older or a user's own file) opens
// with its own hints, run once as well.
TEST_F(ParkingOption, AnImageWithoutRunOnceHintsKeepsItsOwn) {
  std::ifstream in(ShippedDataDir() + "/CALCSCRN.CLR", std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(bytes.size(), 32u);
  bytes[2] = 5;  // five slots
  std::ofstream(p.drive.path() / "CALCSCRN.CLR", std::ios::binary)
      .write(bytes.data(), std::streamsize(bytes.size()));
  EXPECT_EQ(Start("").stop, pc::RunStop::IDLE);
  EXPECT_EQ(p.pc.text(5, 12, 10, 0), "Esc sleeps");
}

// The kernel calls of a fresh program started with `tail`, and whether its window
// opened (it ran without staying resident).
struct FreshStart {
  std::vector<std::string> calls;
  bool windowOpen = false;
};
FreshStart StartFresh(const std::string& tail) {
  ProgramPc other;
  FakeKernel kernel;
  other.pc.m.dos().registerProgram("PARKTEST", [&](pc::Process& process) {
    lifecycle::Tallypop program(other.pc.m, kernel,
                                uint16_t(process.psp + 0x10 + kernel::KERNEL_PARAGRAPHS));
    return program.Run();
  });
  other.pc.m.dos().boot("PARKTEST", tail);
  const bool idle = other.pc.runUntilIdle().stop == pc::RunStop::IDLE;
  return {kernel.calls, idle && other.pc.text(4, 42, 3) == "Deg"};
}

// Only one blank is skipped before the option; anything but the three words
// runs the calculator at once, without asking the kernel to stay resident.
TEST_F(ParkingOption, AnythingElseRunsWithoutStayingResident) {
  for (const char* tail : {"  EMS", " EMSX", " DISK2", ""}) {
    SCOPED_TRACE(tail);
    const FreshStart start = StartFresh(tail);
    EXPECT_TRUE(start.windowOpen);
    EXPECT_EQ(start.calls, (std::vector<std::string>{"ProbeFreeMemory", "SetKernelScreenArea 0",
                                                     "KeepScreenOnReturn"}));
  }
}

// The command line tells before the machine starts what the program will make of
// its tail: the same option, or none.
TEST_F(ParkingOption, TheTailIsReadAheadAsTheProgramReadsIt) {
  const std::map<std::string, std::vector<std::string>> parking = {
      {"DISK", {"AllowSwapFileReuse", "UseDiskSwap ''", "GoToSleep"}},
      {"DOS", {"UseDosMemory", "GoToSleep"}},
      {"EMS", {"UseExpandedMemory", "GoToSleep"}}};
  for (const char* tail : {"DISK", " DISK", "  DISK", " disk", "Dos", " EmS", "EMS ", " -x", ""}) {
    SCOPED_TRACE(std::string("'") + tail + "'");
    const std::string option = lifecycle::SwapOptionOfTail(tail);
    const FreshStart start = StartFresh(tail);
    EXPECT_EQ(start.windowOpen, option.empty());
    if (!option.empty()) {
      EXPECT_EQ(start.calls, With(parking.at(option)));
    }
  }
}

}  // namespace
}  // namespace lifecycle_test
