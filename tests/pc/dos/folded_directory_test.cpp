// DOS names found in a host directory without regard to case: the exact
// upper-case spelling first, a stable choice among spellings, and a directory
// read once and again only once it changed.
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

// As a user's directory is: not changed in the last moments.
void Settle(const fs::path& dir) {
  fs::last_write_time(dir, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

TEST(FoldedDirectory, MatchesWithoutCaseAndPrefersTheUpperCaseThenByteOrder) {
  support::TempDir dir;
  Touch(dir.path() / "calc.dat");
  Touch(dir.path() / "Calc.dat");
  Touch(dir.path() / "NOTE.TXT");
  Touch(dir.path() / "note.txt");
  Touch(dir.path() / "tAlLyPoP.tBl");
  Touch(dir.path() / "toolongname.txt");
  FoldedDirectory names(dir.path());
  EXPECT_EQ(names.match("NOTE.TXT"), dir.path() / "NOTE.TXT");
  EXPECT_EQ(names.match("CALC.DAT"), dir.path() / "Calc.dat");  // 'C' sorts before 'c'
  EXPECT_EQ(names.match("TALLYPOP.TBL"), dir.path() / "tAlLyPoP.tBl");
  EXPECT_EQ(names.match("MISSING.DAT"), std::nullopt);
}

// Among a crowd of names, only a whole name matches, never one that begins or ends
// like it, and of many spellings the first in byte order wins whatever the order
// the host lists them in.
TEST(FoldedDirectory, MatchesWholeNamesOnlyAndTheLeastOfManySpellings) {
  support::TempDir dir;
  for (const char* name : {"data.da", "data.dat1", "xdata.dat", "data.dax", "dAta.dat", "datA.dat",
                           "DaTa.dat", "data.dAt"})
    Touch(dir.path() / name);
  for (int i = 0; i < 200; ++i) Touch(dir.path() / ("f" + std::to_string(i) + ".dat"));
  FoldedDirectory names(dir.path());
  EXPECT_EQ(names.match("DATA.DAT"), dir.path() / "DaTa.dat");
  EXPECT_EQ(names.match("DATA.DA"), dir.path() / "data.da");
  EXPECT_EQ(names.match("DATA.D"), std::nullopt);
  EXPECT_EQ(names.match("ATA.DAT"), std::nullopt);
  EXPECT_EQ(names.match("F199.DAT"), dir.path() / "f199.dat");
  EXPECT_EQ(names.match("F200.DAT"), std::nullopt);
}

TEST(FoldedDirectory, ReadsOnlyForNamesNotSpeltExactlyAndOnceWhileUnchanged) {
  support::TempDir dir;
  Touch(dir.path() / "CALCSCRN.CLR");
  Touch(dir.path() / "table.tbl");
  Settle(dir.path());
  FoldedDirectory names(dir.path());
  EXPECT_EQ(names.match("CALCSCRN.CLR"), dir.path() / "CALCSCRN.CLR");
  EXPECT_EQ(names.reads(), 0);  // found by its own spelling
  EXPECT_EQ(names.match("TABLE.TBL"), dir.path() / "table.tbl");
  EXPECT_EQ(names.match("EMMXXXX0"), std::nullopt);
  EXPECT_EQ(names.match("TABLE.TBL"), dir.path() / "table.tbl");
  EXPECT_EQ(names.reads(), 1);
}

// Whatever changes the directory after its names were read is seen at the next
// lookup: a file another program adds or deletes (the directory's time moves), a
// file this program deletes, and the directory replaced by another one.
TEST(FoldedDirectory, SeesEveryChangeAfterTheNamesWereRead) {
  support::TempDir dir;
  FoldedDirectory names(dir.path());
  EXPECT_EQ(names.match("LATE.TXT"), std::nullopt);
  Touch(dir.path() / "late.txt");  // just now: the directory is not yet trusted
  EXPECT_EQ(names.match("LATE.TXT"), dir.path() / "late.txt");
  Settle(dir.path());
  EXPECT_EQ(names.match("LATE.TXT"), dir.path() / "late.txt");
  const int reads = names.reads();
  EXPECT_EQ(names.match("LATE.TXT"), dir.path() / "late.txt");
  EXPECT_EQ(names.reads(), reads);  // settled and unchanged: not read again

  Touch(dir.path() / "later.TXT");
  EXPECT_EQ(names.match("LATER.TXT"), dir.path() / "later.TXT");
  Settle(dir.path());
  EXPECT_EQ(names.match("LATER.TXT"), dir.path() / "later.TXT");

  // Deleted, with the directory's time put back as it was: only the program's own
  // word that it deleted the file tells.
  const auto settled = fs::last_write_time(dir.path());
  fs::remove(dir.path() / "late.txt");
  fs::last_write_time(dir.path(), settled);
  names.changed();
  EXPECT_EQ(names.match("LATE.TXT"), std::nullopt);

  // Another directory at the same path, with the same time.
  Settle(dir.path());
  EXPECT_EQ(names.match("LATER.TXT"), dir.path() / "later.TXT");
  const fs::path moved = dir.path().string() + ".old";
  fs::rename(dir.path(), moved);
  fs::create_directory(dir.path());
  Touch(dir.path() / "other.txt");
  fs::last_write_time(dir.path(), fs::last_write_time(moved));
  EXPECT_EQ(names.match("LATER.TXT"), std::nullopt);
  EXPECT_EQ(names.match("OTHER.TXT"), dir.path() / "other.txt");
  fs::remove_all(moved);
}

TEST(FoldedDirectory, MissingDirectoryOrAFileInItsPlaceMatchesNothing) {
  FoldedDirectory missing("/nonexistent/tallypop-test");
  EXPECT_EQ(missing.match("ANY.TXT"), std::nullopt);
  support::TempDir dir;
  Touch(dir.path() / "plain");
  FoldedDirectory file(dir.path() / "plain");
  EXPECT_EQ(file.match("ANY.TXT"), std::nullopt);
}

}  // namespace
}  // namespace pc
