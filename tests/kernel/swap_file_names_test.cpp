// UseDiskSwap: the two swap files chosen and created in a directory of drive
// C:, the names after the tag, reuse of existing files and the limits.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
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

// A file as the user's programs leave it (0644 under the usual umask), or as
// a swap file of an earlier run was left (0600).
void Touch(const fs::path& file, const std::string& content = "old", mode_t mode = 0644) {
  std::ofstream(file, std::ios::binary) << content;
  chmod(file.c_str(), mode);
}

mode_t ModeOf(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(lstat(file.c_str(), &st), 0) << file;
  return st.st_mode & 07777;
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
    Touch(k.drive.path() / "C100", "old", 0600);
    Touch(k.drive.path() / "C101", "old", 0600);
    const Outcome out = UseDisk(k, "C:\\", true);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.foreground, "C:\\C100");
    EXPECT_EQ(out.application, "C:\\C101");
    EXPECT_EQ(fs::file_size(k.drive.path() / "C100"), 0u);
  }
  KernelPc k;
  Touch(k.drive.path() / "C100", "old", 0600);
  Touch(k.drive.path() / "C102", "old", 0600);
  const Outcome out = UseDisk(k, "C:", false);
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.foreground, "C:\\C101");
  EXPECT_EQ(out.application, "C:\\C103");
  EXPECT_EQ(fs::file_size(k.drive.path() / "C100"), 3u) << "left alone";
}

// The files hold the screen under the calculator and its whole state: only
// the user may read them, whatever the umask lets through.
TEST(UseDiskSwap, TheFilesAreTheUsersAlone) {
  KernelPc k;
  const mode_t umaskWas = umask(0);
  const Outcome out = UseDisk(k, "", true);
  umask(umaskWas);
  ASSERT_EQ(out.status, 0);
  EXPECT_EQ(ModeOf(k.drive.path() / "C100"), 0600u);
  EXPECT_EQ(ModeOf(k.drive.path() / "C101"), 0600u);
}

// With reuse allowed, a name is reused only when it is the user's own
// private regular file; anything else planted there is passed over, left as
// it was, and the next numbers are taken.
TEST(UseDiskSwap, ReuseTakesOnlyTheUsersOwnPrivateFiles) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& drive, const fs::path& outside)> plant;
    bool reused;
    bool needsRoot = false;
  };
  const Case cases[] = {
      {"the user's own, 0600", [](auto& d, auto&) { Touch(d / "C100", "old", 0600); }, true},
      {"readable by all, 0644", [](auto& d, auto&) { Touch(d / "C100", "old", 0644); }, false},
      {"writable by all, 0666", [](auto& d, auto&) { Touch(d / "C100", "old", 0666); }, false},
      {"a link to a private file",
       [](auto& d, auto& o) {
         Touch(o / "private", "old", 0600);
         fs::create_symlink(o / "private", d / "C100");
       },
       false},
      {"a link to nowhere", [](auto& d, auto& o) { fs::create_symlink(o / "none", d / "C100"); },
       false},
      {"a second name of a private file",
       [](auto& d, auto& o) {
         Touch(o / "private", "old", 0600);
         fs::create_hard_link(o / "private", d / "C100");
       },
       false},
      {"a directory", [](auto& d, auto&) { fs::create_directory(d / "C100"); }, false},
      {"another user's, 0600",
       [](auto& d, auto&) {
         Touch(d / "C100", "old", 0600);
         ASSERT_EQ(chown((d / "C100").c_str(), 65534, 65534), 0);
       },
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0) {
      std::cout << "skipped (a file of another user needs root): " << c.what << "\n";
      continue;
    }
    KernelPc k;
    support::TempDir outside;
    c.plant(k.drive.path(), outside.path());
    const Outcome out = UseDisk(k, "", true);
    ASSERT_EQ(out.status, 0);
    EXPECT_EQ(out.foreground, c.reused ? "C:\\C100" : "C:\\C101");
    EXPECT_EQ(out.application, c.reused ? "C:\\C101" : "C:\\C102");
    for (const char* name : {"C101", "C102"}) {
      if (fs::exists(k.drive.path() / name)) {
        EXPECT_EQ(ModeOf(k.drive.path() / name), 0600u);
      }
    }
    if (fs::exists(outside.path() / "private")) {
      EXPECT_EQ(fs::file_size(outside.path() / "private"), 3u) << "nothing written through it";
    }
    if (!c.reused && fs::is_regular_file(fs::symlink_status(k.drive.path() / "C100"))) {
      EXPECT_EQ(fs::file_size(k.drive.path() / "C100"), 3u) << "left alone";
    }
  }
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
