// DOS names found in a host directory without regard to case: the exact
// upper-case spelling first, a stable choice among spellings, and a directory
// read again once it changed.
#include "pc/dos/folded_directory.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& path) {
  std::ofstream(path) << "x";
}

TEST(FoldedDirectory, MatchesWithoutCaseAndPrefersTheUpperCaseThenByteOrder) {
  support::TempDir dir;
  Touch(dir.path() / "calc.dat");
  Touch(dir.path() / "Calc.dat");
  Touch(dir.path() / "NOTE.TXT");
  Touch(dir.path() / "note.txt");
  FoldedDirectory names(dir.path());
  EXPECT_EQ(names.match("NOTE.TXT"), dir.path() / "NOTE.TXT");
  EXPECT_EQ(names.match("CALC.DAT"), dir.path() / "Calc.dat");  // 'C' sorts before 'c'
  EXPECT_EQ(names.match("MISSING.DAT"), std::nullopt);
}

TEST(FoldedDirectory, FindsWhatWasAddedAfterTheDirectoryWasRead) {
  support::TempDir dir;
  FoldedDirectory names(dir.path());
  EXPECT_EQ(names.match("LATE.TXT"), std::nullopt);
  Touch(dir.path() / "late.txt");
  EXPECT_EQ(names.match("LATE.TXT"), dir.path() / "late.txt");
  // Settled: a directory unchanged for a while is not read again, yet a change
  // to it moves its time and is seen.
  fs::last_write_time(dir.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
  EXPECT_EQ(names.match("LATE.TXT"), dir.path() / "late.txt");
  Touch(dir.path() / "later.TXT");
  EXPECT_EQ(names.match("LATER.TXT"), dir.path() / "later.TXT");
}

TEST(FoldedDirectory, MissingDirectoryMatchesNothing) {
  FoldedDirectory names("/nonexistent/tallypop-test");
  EXPECT_EQ(names.match("ANY.TXT"), std::nullopt);
}

}  // namespace
}  // namespace pc
