// Directory search by pattern over drive C: (4Eh, 4Fh), and the memory chain
// found through the list of lists (52h).
#include <sys/stat.h>

#include <vector>

#include "dos_fixture.h"
#include "pc/dos/dos_layout.h"

namespace pc {
namespace {

// Runs directory searches with 4Eh and 4Fh and reads each match from the disk transfer area (DTA),
// then checks the memory chain reached through 52h. The DTA also carries the search from one call
// to the next, so nothing else may write there while a search runs. SetUp already builds the
// machine, so changing the configuration in a test body comes too late.
class FindTest : public DosTest {
 protected:
  static constexpr uint16_t PATTERN = 0x0000;
  static constexpr uint16_t DTA = 0x0100;

  void SetUp() override {
    Regs r;
    r.setAh(0x1A);
    // The comma makes m() run first: scratch is 0 until the machine has started.
    r.ds = (m(), scratch);
    r.dx = DTA;
    call(r);
  }

  // The names a whole search finds, or the error of its first call.
  std::vector<std::string> search(const std::string& pattern, uint16_t attribute = 0,
                                  uint16_t* error = nullptr) {
    poke(PATTERN, pattern);
    std::vector<std::string> names;
    Regs r = call(0x4E00, 0, attribute, PATTERN);
    if (r.carry() && error) *error = r.ax;
    while (!r.carry()) {
      // The field holds 8 + 1 + 3 characters and a zero. Going through c_str() stops at that zero,
      // so leftovers of a longer earlier name are dropped.
      names.push_back(peek(DTA + 0x1E, 13).c_str());
      if (names.size() > 20) break;
      r = call(0x4F00);
    }
    if (!names.empty()) {
      EXPECT_EQ(r.ax, 18) << "a search ends with no more files";
    }
    return names;
  }
};

TEST_F(FindTest, PatternsMatchTheFilesWithDosNamesInNameOrder) {
  for (const char* name : {"beta.txt", "ALPHA.TXT", "Alpha.txt", "notes", "data.bin",
                           "much-too-long-name.txt", "README.markdown", "con.txt"})
    writeHostFile(driveDir / name, "x");
  // Directories, links and FIFOs are left out of the results, as are names that do not fit 8.3 and
  // the device name con.txt. The two spellings of ALPHA.TXT count as one.
  std::filesystem::create_directory(driveDir / "SUBDIR");
  std::filesystem::create_symlink(driveDir / "data.bin", driveDir / "LINK.BIN");
  mkfifo((driveDir / "PIPE").c_str(), 0600);

  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"*.*", {"ALPHA.TXT", "BETA.TXT", "DATA.BIN", "NOTES"}},
      {"C:\\*.TXT", {"ALPHA.TXT", "BETA.TXT"}},
      {"?????", {"NOTES"}},
      {"*", {"NOTES"}},
      {"b*.t?t", {"BETA.TXT"}},
      {"data.bin", {"DATA.BIN"}},
      {"*.XYZ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(search(c.pattern), c.names);
  }
}

TEST_F(FindTest, EntryCarriesSizeDateAndTime) {
  writeHostFile(driveDir / "SIZED.DAT", std::string(70000, 'z'));
  // Noon on 20 December keeps year and month the same in any time zone.
  const std::filesystem::file_time_type when = std::chrono::file_clock::from_sys(
      std::chrono::sys_seconds{std::chrono::sys_days{std::chrono::year{2026} / 12 / 20}} +
      std::chrono::hours{12});
  std::filesystem::last_write_time(driveDir / "SIZED.DAT", when);
  poke(PATTERN, "SIZED.DAT");
  ASSERT_FALSE(call(0x4E00, 0, 0, PATTERN).carry());
  // 70000 does not fit in 16 bits, so both words of the size are tested.
  EXPECT_EQ(m().memory().read32(Far{scratch, DTA + 0x1A}), 70000u);
  EXPECT_EQ(m().memory().read8(Far{scratch, DTA + 0x15}), 0x20);
  const uint16_t date = m().memory().read16(Far{scratch, DTA + 0x18});
  EXPECT_EQ(date >> 9, 2026 - 1980);
  EXPECT_EQ(date >> 5 & 0x0F, 12);
  // Local time: the day is the 20th give or take one, whatever the time zone.
  EXPECT_NEAR(date & 0x1F, 20, 1);
}

TEST_F(FindTest, BadPatternsAndSearchesThatFindNothing) {
  writeHostFile(driveDir / "ONE.TXT", "1");
  struct Case {
    const char* pattern;
    uint16_t attribute;
    uint16_t error;
  };
  // A foreign drive or subdirectory gives 3, an unusable pattern 2, and a valid one without a
  // match 18. Attribute 08h asks for a volume label only, so ONE.TXT does not count.
  const Case cases[] = {
      {"A:*.*", 0, 3},   {"C:\\SUB\\*.*", 0, 3}, {"", 0, 2},
      {"NONE.*", 0, 18}, {"*.*", 0x08, 18},      {"..", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    uint16_t error = 0;
    EXPECT_TRUE(search(c.pattern, c.attribute, &error).empty());
    EXPECT_EQ(error, c.error);
  }
  // Find next without a search in the DTA finds nothing.
  m().memory().fill(Far{scratch, DTA}.linear(), 43, 0);
  const Regs next = call(0x4F00);
  EXPECT_TRUE(next.carry());
  EXPECT_EQ(next.ax, 18);
}

TEST_F(FindTest, ListOfListsLeadsToTheMemoryChain) {
  const Regs r = call(0x5200);
  // The word just before the list of lists holds the segment of the first memory control block.
  const uint16_t first = m().memory().read16(Far{r.es, uint16_t(r.bx - 2)});
  EXPECT_EQ(first, FIRST_MCB_SEGMENT);
  // 'M' marks a block that another one follows; the last block has 'Z'.
  EXPECT_EQ(m().memory().read8(Far{first, 0}), 'M');
}

}  // namespace
}  // namespace pc
