// The disk engine: the swap area written to and read from a swap file in
// blocks of 61,440 bytes and one remainder, the busy indicator around it, and
// a disk that fills ending the program with the swap message.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "kernel/busy_indicator.h"
#include "kernel/disk_swap.h"
#include "kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

std::vector<uint8_t> Pattern(uint32_t bytes, uint8_t seed) {
  std::vector<uint8_t> out(bytes);
  for (uint32_t i = 0; i < bytes; ++i) out[i] = uint8_t(seed + i * 13 + (i >> 8));
  return out;
}

void Name(std::array<char, kernel::SWAP_NAME_BYTES>& into, const char* name) {
  into.fill(0);
  std::strcpy(into.data(), name);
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
    const auto image = Pattern(c.paragraphs * 16u, uint8_t(c.paragraphs));
    k.Run([&](kernel::KernelEntries&, uint16_t ds) {
      kernel::KernelCore core(k.pc.m, k.kernel.kernelSegment());
      core.data.swap.start = uint16_t(ds + 0x100);
      core.data.swap.paragraphs = c.paragraphs;
      Name(core.data.settings.appSwapFile, "C:\\C101");
      Name(core.data.settings.foregroundSwapFile, "C:\\C100");
      const uint32_t at = core.data.swap.start * 16u;
      k.pc.memory().writeBlock(at, image);
      kernel::WriteSwapFile(core, kernel::SwapFile::APPLICATION);
      k.pc.memory().fill(at, c.paragraphs * 16u, 0xEE);
      kernel::ReadSwapFile(core, kernel::SwapFile::APPLICATION);
      after.resize(image.size());
      k.pc.memory().readBlock(at, after);
      kernel::DeleteSwapFiles(core);  // C100 was never made: ignored
      return 0;
    });
    EXPECT_EQ(after, image);
    EXPECT_FALSE(std::filesystem::exists(k.drive.path() / "C101"));
  }
}

TEST(DiskSwap, ADiskThatFillsEndsTheProgramWithTheSwapMessage) {
  KernelPc k([](pc::MachineConfig& c) { c.driveCQuotaBytes = 30000; });
  bool returned = false;
  const pc::RunResult end = k.Run([&](kernel::KernelEntries&, uint16_t ds) {
    kernel::KernelCore core(k.pc.m, k.kernel.kernelSegment());
    core.data.swap.start = ds;
    core.data.swap.paragraphs = 4000;
    Name(core.data.settings.appSwapFile, "C:\\C101");
    kernel::WriteSwapFile(core, kernel::SwapFile::APPLICATION);
    returned = true;
    return 5;
  });
  EXPECT_FALSE(returned);
  ASSERT_EQ(end.stop, pc::RunStop::EXITED);
  EXPECT_EQ(end.exitCode, 0);
  ExpectSwapMessage(k.pc);
}

TEST(DiskSwap, AMissingFileEndsTheProgramToo) {
  KernelPc k;
  const pc::RunResult end = k.Run([&](kernel::KernelEntries&, uint16_t ds) {
    kernel::KernelCore core(k.pc.m, k.kernel.kernelSegment());
    core.data.swap.start = ds;
    core.data.swap.paragraphs = 10;
    Name(core.data.settings.foregroundSwapFile, "C:\\C100");
    kernel::ReadSwapFile(core, kernel::SwapFile::FOREGROUND);
    return 5;
  });
  EXPECT_EQ(end.exitCode, 0);
  ExpectSwapMessage(k.pc);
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
