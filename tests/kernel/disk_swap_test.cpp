// The disk engine: the swap area written to and read from a swap file in
// blocks of 61,440 bytes and one remainder, the busy indicator around it, a
// disk that fills or a file changed while parked ending the program with the
// swap message.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kernel/busy_indicator.h"
#include "kernel/disk_swap.h"
#include "kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Pattern(uint32_t bytes, uint8_t seed) {
  std::vector<uint8_t> out(bytes);
  for (uint32_t i = 0; i < bytes; ++i) out[i] = uint8_t(seed + i * 13 + (i >> 8));
  return out;
}

// Chooses and holds the two swap files in drive C:'s directory, as the
// application's UseDiskSwap does.
void HoldSwapFiles(kernel::KernelEntries& entries) {
  int16_t status = -1;
  entries.SetSwapFileTag("C1");
  entries.UseDiskSwap("", status);
  ASSERT_EQ(status, 0);
}

// Inside a program: the area is a part of the program's own block.
struct DiskCase {
  uint16_t paragraphs;
  uintmax_t fileBytes;
};

TEST(DiskSwap, WritesWholeBlocksAndTheRemainderAndReadsThemBack) {
  for (const DiskCase c : {DiskCase{3840, 61440}, DiskCase{4000, 64000}, DiskCase{100, 1600}}) {
    SCOPED_TRACE(c.paragraphs);
    KernelPc k;
    std::vector<uint8_t> after;
    uintmax_t written = 0;
    const auto image = Pattern(c.paragraphs * 16u, uint8_t(c.paragraphs));
    k.Run([&](kernel::KernelEntries& e, uint16_t ds) {
      HoldSwapFiles(e);
      kernel::KernelCore core(k.pc.m, k.kernel.kernelSegment());
      core.data.swap.start = uint16_t(ds + 0x100);
      core.data.swap.paragraphs = c.paragraphs;
      const uint32_t at = core.data.swap.start * 16u;
      // A longer image first: the write of the real one ends the file after it.
      k.pc.memory().writeBlock(at, image);
      core.data.swap.paragraphs = uint16_t(c.paragraphs + 7);
      kernel::WriteSwapFile(core, kernel::SwapFile::APPLICATION);
      core.data.swap.paragraphs = c.paragraphs;
      kernel::WriteSwapFile(core, kernel::SwapFile::APPLICATION);
      written = std::filesystem::file_size(k.drive.path() / "C101");
      k.pc.memory().fill(at, c.paragraphs * 16u, 0xEE);
      kernel::ReadSwapFile(core, kernel::SwapFile::APPLICATION);
      after.resize(image.size());
      k.pc.memory().readBlock(at, after);
      kernel::DeleteSwapFiles(core);
      return 0;
    });
    EXPECT_EQ(written, c.fileBytes);
    EXPECT_EQ(after, image);
    EXPECT_FALSE(std::filesystem::exists(k.drive.path() / "C100"));
    EXPECT_FALSE(std::filesystem::exists(k.drive.path() / "C101"));
  }
}

TEST(DiskSwap, ADiskThatFillsEndsTheProgramWithTheSwapMessage) {
  KernelPc k([](pc::MachineConfig& c) { c.driveCQuotaBytes = 30000; });
  bool returned = false;
  const pc::RunResult end = k.Run([&](kernel::KernelEntries& e, uint16_t ds) {
    HoldSwapFiles(e);
    kernel::KernelCore core(k.pc.m, k.kernel.kernelSegment());
    core.data.swap.start = ds;
    core.data.swap.paragraphs = 4000;
    kernel::WriteSwapFile(core, kernel::SwapFile::APPLICATION);
    returned = true;
    return 5;
  });
  EXPECT_FALSE(returned);
  ASSERT_EQ(end.stop, pc::RunStop::EXITED);
  EXPECT_EQ(end.exitCode, 0);
  ExpectSwapMessage(k.pc);
}

TEST(DiskSwap, WithoutItsFilesATransferEndsTheProgramToo) {
  KernelPc k;
  const pc::RunResult end = k.Run([&](kernel::KernelEntries&, uint16_t ds) {
    kernel::KernelCore core(k.pc.m, k.kernel.kernelSegment());
    core.data.swap.start = ds;
    core.data.swap.paragraphs = 10;
    kernel::ReadSwapFile(core, kernel::SwapFile::FOREGROUND);
    return 5;
  });
  EXPECT_EQ(end.exitCode, 0);
  ExpectSwapMessage(k.pc);
}

// What another program (or user) can do to a parked file: a read that would
// bring back anything but what was written fails as a transfer, and nothing
// of the file's content reaches the program. A file taken away from the
// directory is still held, and its image comes back whole.
TEST(DiskSwap, AFileChangedWhileParkedFailsItsReadAndOneTakenAwayIsStillHeld) {
  constexpr uint16_t PARAGRAPHS = 4000;
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> spoil;
    bool fails;
  };
  const auto overwrite = [](std::function<void(std::string&)> change) {
    return [change](const fs::path& file) {
      std::ifstream in(file, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), {});
      change(bytes);
      std::ofstream(file, std::ios::binary | std::ios::in) << bytes;  // the same file, in place
    };
  };
  const Case cases[] = {
      {"random bytes of the same size", overwrite([](std::string& b) {
         std::mt19937 random(22);
         for (char& c : b) c = char(random());
       }),
       true},
      {"one byte changed", overwrite([](std::string& b) { b[40000] = char(b[40000] ^ 1); }), true},
      {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 1); }, true},
      {"emptied", [](const fs::path& f) { fs::resize_file(f, 0); }, true},
      {"bytes added at its end",
       [](const fs::path& f) { std::ofstream(f, std::ios::binary | std::ios::app) << "more"; },
       false},
      {"deleted", [](const fs::path& f) { fs::remove(f); }, false},
      {"a directory in its place",
       [](const fs::path& f) {
         fs::remove(f);
         fs::create_directory(f);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KernelPc k;
    const auto image = Pattern(PARAGRAPHS * 16u, 7);
    std::vector<uint8_t> after(image.size());
    bool returned = false;
    const pc::RunResult end = k.Run([&](kernel::KernelEntries& e, uint16_t ds) {
      HoldSwapFiles(e);
      kernel::KernelCore core(k.pc.m, k.kernel.kernelSegment());
      core.data.swap.start = uint16_t(ds + 0x100);
      core.data.swap.paragraphs = PARAGRAPHS;
      const uint32_t at = core.data.swap.start * 16u;
      k.pc.memory().writeBlock(at, image);
      kernel::WriteSwapFile(core, kernel::SwapFile::APPLICATION);
      c.spoil(k.drive.path() / "C101");
      kernel::ReadSwapFile(core, kernel::SwapFile::APPLICATION);
      k.pc.memory().readBlock(at, after);
      returned = true;
      return 5;
    });
    ASSERT_EQ(end.stop, pc::RunStop::EXITED);
    EXPECT_EQ(returned, !c.fails);
    if (c.fails) {
      EXPECT_EQ(end.exitCode, 0);
      ExpectSwapMessage(k.pc);
    } else {
      EXPECT_EQ(end.exitCode, 5);
      EXPECT_EQ(after, image);
    }
  }
}

TEST(BusyIndicator, BlinksTheFirstCellInTextModesOnly) {
  struct Case {
    uint8_t mode;
    uint16_t segment;
    uint8_t shown;
  };
  // The segment is the one taken at the pop-up; plain memory stands in for it.
  for (const Case c : {Case{3, 0x5800, 0xA0}, Case{0, 0x5800, 0xA0}, Case{7, 0x5000, 0xF0},
                       Case{0x13, 0x5800, 0x1E}}) {
    KernelPc k;
    kernel::KernelCore core(k.pc.m, 0x4000);
    core.data.screen.mode = c.mode;
    core.data.screen.videoSegment = c.segment;
    k.pc.memory().write8(pc::Far{c.segment, 1}, 0x1E);
    kernel::BusyIndicatorOn(core);
    EXPECT_EQ(k.pc.memory().read8(pc::Far{c.segment, 1}), c.shown) << int(c.mode);
    kernel::BusyIndicatorOff(core);
    EXPECT_EQ(k.pc.memory().read8(pc::Far{c.segment, 1}), 0x1E) << int(c.mode);
  }
}

}  // namespace
}  // namespace kernel_test
