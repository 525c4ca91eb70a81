// The ways TALLYPOP ends before its window is ever usable: a missing or
// damaged screen image, too little memory, a text page too large; and the
// monochrome display's own screen image.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "lifecycle/program_fixture.h"
#include "lifecycle/program_image.h"

namespace lifecycle_test {
namespace {

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

pc::RunResult RunToEnd(ProgramPc& p, const std::string& tail = "") {
  p.Boot(tail);
  return p.pc.runUntilIdle();
}

// The host is told where the file was looked for: drive C:'s directory, then the data
// directory when there is one (an empty one is no better).
TEST(StartFailure, AMissingScreenImageIsNamedAndEndsTheProgram) {
  const TempDir emptyData;
  for (const bool withData : {false, true}) {
    SCOPED_TRACE(withData);
    ProgramPc p(
        [&](pc::MachineConfig& c) { c.dataDir = withData ? emptyData.path().string() : ""; });
    const pc::RunResult end = RunToEnd(p);
    ASSERT_EQ(end.stop, pc::RunStop::EXITED);
    EXPECT_NE(end.exitCode, 0);
    EXPECT_EQ(Trimmed(p.pc.rowText(1, 0)), "CALCSCRN.CLR Not Found - Program Terminated!");
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(Trimmed(p.pc.rowText(row, 0)), "") << row;
    const std::string drive = p.drive.path().string();
    EXPECT_EQ(p.pc.m.host().reportedFailure(),
              "no CALCSCRN.CLR in " + drive +
                  (withData ? " or " + emptyData.path().string() : std::string()));
  }
}

// A damaged screen image ends the program before any window is drawn from it, with
// the store's error code; so does a name that is not a regular file (a FIFO would
// block a plain open), with the file's error.
TEST(StartFailure, ADamagedScreenImageEndsTheProgramBeforeTheWindowOpens) {
  std::ifstream in(ShippedDataDir() + "/CALCSCRN.CLR", std::ios::binary);
  const std::vector<char> shipped{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(shipped.size(), 24u);
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    const char* message;
    const char* problem;  // what the host is told, after the file's path
  } cases[] = {
      {"slot 5 of 100 bytes",
       [&](const std::filesystem::path& file) {
         std::vector<char> bytes = shipped;
         bytes[22] = 100;  // far fewer than its window needs
         bytes[23] = 0;
         std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
       },
       "Error 3 - Program Terminated!",
       " gives picture 5 only 100 bytes where its rectangle needs 3120"},
      {"cut short",
       [&](const std::filesystem::path& file) {
         std::ofstream(file, std::ios::binary).write(shipped.data(), 5000);
       },
       "Error 5 - Program Terminated!",
       " is 5000 bytes where this screen image needs at least 10710"},
      {"empty", [](const std::filesystem::path& file) { std::ofstream{file}; },
       "Error 5 - Program Terminated!", " is 0 bytes where a screen image needs at least 10392"},
      {"a FIFO", [](const std::filesystem::path& file) { mkfifo(file.c_str(), 0644); },
       "Error 261 - Program Terminated!",
       " is not a regular file (a FIFO or a device), where one is needed"},
      {"a directory",
       [](const std::filesystem::path& file) { std::filesystem::create_directory(file); },
       "Error 261 - Program Terminated!", " is a directory, where a regular file is needed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramPc p;
    c.make(p.drive.path() / "CALCSCRN.CLR");
    p.FillScreen(HostCell);
    const pc::RunResult end = RunToEnd(p);
    ASSERT_EQ(end.stop, pc::RunStop::EXITED);
    EXPECT_NE(end.exitCode, 0);
    EXPECT_EQ(Trimmed(p.pc.rowText(1, 0)), c.message);
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(Trimmed(p.pc.rowText(row, 0)), "") << row;
    EXPECT_EQ(p.pc.m.host().reportedFailure(), (p.drive.path() / "CALCSCRN.CLR").string() + c.problem);
  }
}

// A table that cannot be read is no reason to stop: the table list is empty.
TEST(StartFailure, ATableThatIsAFifoLeavesTheTableEmpty) {
  ProgramPc p;
  ASSERT_EQ(mkfifo((p.drive.path() / "TALLYPOP.TBL").c_str(), 0644), 0);
  p.Boot();
  EXPECT_EQ(p.pc.runUntilIdle().stop, pc::RunStop::IDLE);
  ASSERT_NE(p.app, nullptr);
  EXPECT_EQ(p.pc.text(4, 42, 3), "Deg");
  EXPECT_EQ(p.app->calc().TableCount, 0);
}

TEST(StartFailure, TheMonochromeDisplayReadsItsOwnImage) {
  ProgramPc p([](pc::MachineConfig& c) { c.adapter = pc::Adapter::MDA; });
  p.Boot();
  EXPECT_EQ(p.pc.runUntilIdle().stop, pc::RunStop::IDLE);
  ASSERT_NE(p.app, nullptr);
  EXPECT_EQ(p.app->outer().ScreenImageName.str(), "CALCSCRN.MON");
  EXPECT_EQ(p.app->outer().VideoSegment, 0xB000);
  EXPECT_EQ(p.pc.text(4, 42, 3), "Deg");  // drawn at B000h

  // Without the monochrome image the name in the message is its own.
  ProgramPc bare([](pc::MachineConfig& c) {
    c.adapter = pc::Adapter::MDA;
    c.dataDir.clear();
  });
  ASSERT_EQ(RunToEnd(bare).stop, pc::RunStop::EXITED);
  EXPECT_EQ(Trimmed(bare.pc.rowText(1, 0)), "CALCSCRN.MON Not Found - Program Terminated!");
}

// Conventional memory sizes around what the program needs: it has to keep
// its image and give back at least 64 KiB beyond 4 KiB of its own.
TEST(StartFailure, TooLittleMemoryEndsWithTheMemoryMessage) {
  const uint16_t imageKiB = uint16_t(lifecycle::IMAGE_PARAGRAPHS / 64 + 1);
  for (uint16_t kib : {uint16_t(imageKiB + 8), uint16_t(imageKiB + 40), uint16_t(imageKiB + 72)}) {
    SCOPED_TRACE(kib);
    ProgramPc p([kib](pc::MachineConfig& c) { c.conventionalKiB = kib; });
    const pc::RunResult end = RunToEnd(p);
    ASSERT_EQ(end.stop, pc::RunStop::EXITED);
    EXPECT_NE(end.exitCode, 0);
    EXPECT_EQ(Trimmed(p.pc.rowText(1, 0)), "Not enough memory to run TALLYPOP.");
    EXPECT_EQ(Trimmed(p.pc.rowText(2, 0)), "Execution of TALLYPOP terminated.");
  }
  // With enough of it the window opens.
  ProgramPc roomy([&](pc::MachineConfig& c) { c.conventionalKiB = uint16_t(imageKiB + 160); });
  roomy.Boot();
  EXPECT_EQ(roomy.pc.runUntilIdle().stop, pc::RunStop::IDLE);
}

// The BIOS makes only 25-row pages; the rows a taller text mode would leave
// in the BIOS data area stand in for one. 80 x 50 is 8,000 bytes and fits;
// one row more is larger than the copy of the host screen can hold, and the
// program then ends without a word.
TEST(StartFailure, ATextPageLargerThanTheSaveAreaEndsSilently) {
  for (const auto& [rows, opens] : {std::pair{50, true}, std::pair{51, false}}) {
    SCOPED_TRACE(rows);
    ProgramPc p;
    p.FillScreen(HostCell);
    p.pc.bda().setByte(pc::bda::VIDEO_ROWS_MINUS_1, uint8_t(rows - 1));
    p.Boot();
    const pc::RunResult end = p.pc.runUntilIdle();
    if (opens) {
      EXPECT_EQ(end.stop, pc::RunStop::IDLE);
      EXPECT_EQ(p.pc.text(4, 42, 3), "Deg");
      continue;
    }
    ASSERT_EQ(end.stop, pc::RunStop::EXITED);
    EXPECT_NE(end.exitCode, 0);
    EXPECT_TRUE(p.ScreenIs(HostCell));
  }
}

}  // namespace
}  // namespace lifecycle_test
