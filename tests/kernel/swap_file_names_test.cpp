// UseDiskSwap: the two swap files chosen and created in a directory of drive
// C:, the names after the tag, reuse of existing files and the limits.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

namespace fs = std::filesystem;

// Swap file selection is run inside a simulated program and checked against both the kernel's
// settings and the host directory behind drive C:. UseDisk is the common path: it sets the tag,
// optionally allows reuse, requests disk swapping and collects the result once the program has
// ended. Tests place files with Touch beforehand to occupy names. Names are the tag C1 plus two
// digits, so the candidates run from C100 to C199.
std::string Text(const std::array<char, kernel::SWAP_NAME_BYTES>& name) {
  return std::string(name.data(), strnlen(name.data(), name.size()));
}

// The temporary stream closes at the end of the statement, so the content is on disk before the
// kernel looks. The default is three bytes long, which tells an untouched file from a truncated
// one.
void Touch(const fs::path& file, const std::string& content = "old") {
  std::ofstream(file, std::ios::binary) << content;
}

struct Outcome {
  // Starts at a value no test expects, so a call that never sets the status is noticed.
  int16_t status = -1;
  std::string foreground, application;
  kernel::ParkingMode parking{};
};

Outcome UseDisk(KernelPc& k, const std::string& directory, bool reuse) {
  Outcome out;
  k.Run([&](kernel::KernelEntries& e, uint16_t) {
    // Tag and reuse must be set before UseDiskSwap, which picks the names and creates the files.
    e.SetSwapFileTag("C1");
    if (reuse) e.AllowSwapFileReuse();
    e.UseDiskSwap(directory, out.status);
    return 0;
  });
  out.foreground = Text(k.kernel.settings().foregroundSwapFile);
  out.application = Text(k.kernel.settings().appSwapFile);
  out.parking = k.kernel.settings().parking;
  return out;
}

TEST(UseDiskSwap, AnEmptyDirectoryTakesTheCurrentOneAndCreatesBothFiles) {
  KernelPc k;
  const Outcome out = UseDisk(k, "", true);
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.foreground, "C:\\C100");
  EXPECT_EQ(out.application, "C:\\C101");
  EXPECT_EQ(out.parking, kernel::ParkingMode::DISK);
  for (const char* name : {"C100", "C101"}) {
    ASSERT_TRUE(fs::exists(k.drive.path() / name)) << name;
    EXPECT_EQ(fs::file_size(k.drive.path() / name), 0u);
  }
}

TEST(UseDiskSwap, ExistingFilesAreTruncatedWithReuseAndPassedOverWithout) {
  {
    KernelPc k;
    Touch(k.drive.path() / "C100");
    Touch(k.drive.path() / "C101");
    const Outcome out = UseDisk(k, "C:\\", true);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.foreground, "C:\\C100");
    EXPECT_EQ(out.application, "C:\\C101");
    EXPECT_EQ(fs::file_size(k.drive.path() / "C100"), 0u);
  }
  KernelPc k;
  Touch(k.drive.path() / "C100");
  Touch(k.drive.path() / "C102");
  // C100 is taken, so the foreground gets C101; C102 is taken too, so the application gets C103.
  // The two numbers need not be adjacent.
  const Outcome out = UseDisk(k, "C:", false);
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.foreground, "C:\\C101");
  EXPECT_EQ(out.application, "C:\\C103");
  EXPECT_EQ(fs::file_size(k.drive.path() / "C100"), 3u) << "left alone";
}

TEST(UseDiskSwap, AllHundredNamesTakenWithoutReuseGivesTen) {
  KernelPc k;
  for (int n = 0; n < 100; ++n)
    Touch(k.drive.path() / ("C1" + std::string{char('0' + n / 10), char('0' + n % 10)}));
  EXPECT_EQ(UseDisk(k, "", false).status, 10);
  // A failed request must not leave the kernel set to park on disk.
  EXPECT_NE(k.kernel.settings().parking, kernel::ParkingMode::DISK);
}

TEST(UseDiskSwap, AMissingDirectoryGivesTen) {
  KernelPc k;
  EXPECT_EQ(UseDisk(k, "C:\\NOWHERE", true).status, 10);
}

// 66 characters are the most a directory text may have. Drive C: has no
// subdirectories, so a long one is searched in vain (10); one character more
// is refused before any search (11).
TEST(UseDiskSwap, SixtySixCharactersAreSearchedSixtySevenAreRefused) {
  std::string directory = "C:";
  while (directory.size() < 66) directory += "\\DDDDDDDD";
  // Growing from 2 in steps of 9, the text passes 66 at 74 characters. The cut leaves seven full
  // names and a closing backslash.
  directory.resize(66);
  for (const auto& [text, status] : {std::pair{directory, 10}, std::pair{directory + "E", 11}}) {
    KernelPc k;
    const Outcome out = UseDisk(k, text, true);
    EXPECT_EQ(out.status, status) << text.size();
    EXPECT_NE(out.parking, kernel::ParkingMode::DISK);
    // Neither the failed search nor the refusal may leave a file behind.
    EXPECT_TRUE(fs::is_empty(k.drive.path()));
  }
}

}  // namespace
}  // namespace kernel_test
