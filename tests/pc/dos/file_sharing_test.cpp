// The sharing modes of drive C: files: a "deny all" open holds its file against
// every other open, create and delete, of this machine or another one in the
// same directory, and takes only the user's own private files; a "deny all"
// create makes a private file, never through a link.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "dos_fixture.h"
#include "pc/dos/dos_error.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

constexpr uint8_t READ_WRITE_DENY_ALL = 0x12;
constexpr uint16_t NAME = 0x0000;

class SharingTest : public DosTest {
 protected:
  Regs open(const std::string& name, uint8_t mode) {
    poke(NAME, name);
    return call(uint16_t(0x3D00 | mode), 0, 0, NAME);
  }
  // 6Ch: an existing file fails, a missing one is created.
  Regs createNew(const std::string& name, uint8_t mode) {
    poke(NAME, name);
    Regs r;
    r.ax = 0x6C00;
    r.bx = mode;
    r.cx = 0;
    r.dx = 0x0010;
    r.ds = scratch;
    r.si = NAME;
    return call(r);
  }
  Regs create(const std::string& name) {
    poke(NAME, name);
    return call(0x3C00, 0, 0, NAME);
  }
  Regs remove(const std::string& name) {
    poke(NAME, name);
    return call(0x4100, 0, 0, NAME);
  }
  Regs close(uint16_t handle) { return call(0x3E00, handle); }
  mode_t modeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  }
};

// A second machine on the same drive C: directory.
class OtherMachine : public SharingTest {
 public:
  explicit OtherMachine(const fs::path& drive) { config.driveC = drive.string(); }
  void TestBody() override {}
  using SharingTest::open;
  using SharingTest::remove;
};

void ExpectError(const Regs& r, uint16_t error, const char* what) {
  EXPECT_TRUE(r.carry()) << what;
  EXPECT_EQ(r.ax, error) << what;
}

TEST_F(SharingTest, ADenyAllCreateMakesAPrivateFileAndHoldsIt) {
  const mode_t umaskWas = umask(0);  // the file is private whatever the umask lets through
  const Regs made = createNew("SWAP", READ_WRITE_DENY_ALL);
  const Regs plain = create("PLAIN");
  umask(umaskWas);
  ASSERT_FALSE(plain.carry());
  close(plain.ax);
  ASSERT_FALSE(made.carry());
  EXPECT_EQ(made.cx, 2) << "created";
  EXPECT_EQ(modeOf(driveDir / "SWAP"), 0600u);
  EXPECT_EQ(modeOf(driveDir / "PLAIN"), 0644u) << "other files are made as before";
  writeHostFile(driveDir / "HELD", "");
  ExpectError(open("SWAP", 0x00), DOS_SHARING_VIOLATION, "a plain open of a held file");
  ExpectError(open("SWAP", READ_WRITE_DENY_ALL), DOS_SHARING_VIOLATION, "a second deny-all open");
  ExpectError(create("SWAP"), DOS_SHARING_VIOLATION, "a create that would empty it");
  ExpectError(remove("SWAP"), DOS_SHARING_VIOLATION, "a delete");
  ExpectError(createNew("SWAP", READ_WRITE_DENY_ALL), DOS_FILE_EXISTS, "made again");
  EXPECT_TRUE(fs::exists(driveDir / "SWAP"));
  // Let go, the file is an ordinary one again.
  EXPECT_FALSE(close(made.ax).carry());
  const Regs again = open("SWAP", 0x00);
  ASSERT_FALSE(again.carry());
  EXPECT_FALSE(close(again.ax).carry());
  EXPECT_FALSE(remove("SWAP").carry());
  EXPECT_FALSE(fs::exists(driveDir / "SWAP"));
}

TEST_F(SharingTest, ADenyAllCreateNeverGoesThroughALink) {
  writeHostFile(root / "target", "theirs");
  fs::create_symlink(root / "target", driveDir / "LINKED");
  fs::create_symlink(root / "absent", driveDir / "DANGLING");
  for (const char* name : {"LINKED", "DANGLING"}) {
    EXPECT_TRUE(createNew(name, READ_WRITE_DENY_ALL).carry()) << name;
    EXPECT_TRUE(fs::is_symlink(driveDir / name)) << name;
  }
  EXPECT_FALSE(fs::exists(root / "absent"));
  EXPECT_EQ(readHostFile(root / "target"), "theirs");
}

TEST_F(SharingTest, ADenyAllOpenTakesOnlyTheUsersOwnPrivateFile) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool taken;
  };
  const auto file = [](mode_t mode) {
    return [mode](const fs::path& p) {
      writeHostFile(p, "x");
      chmod(p.c_str(), mode);
    };
  };
  const Case cases[] = {
      {"OWN", file(0600), true},
      {"GROUP", file(0640), false},
      {"WORLD", file(0666), false},
      {"EXEC", file(0700), false},
      {"LINK",
       [&](const fs::path& p) {
         file(0600)(root / "private");
         fs::create_symlink(root / "private", p);
       },
       false},
      {"HARD",
       [&](const fs::path& p) {
         file(0600)(root / "second");
         fs::create_hard_link(root / "second", p);
       },
       false},
      {"DIR", [](const fs::path& p) { fs::create_directory(p); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(driveDir / c.name);
    const Regs held = open(c.name, READ_WRITE_DENY_ALL);
    EXPECT_EQ(held.carry(), !c.taken);
    if (!held.carry()) close(held.ax);
    if (!c.taken) {
      EXPECT_EQ(held.ax, DOS_ACCESS_DENIED);
    }
  }
  // Another user's private file: the root of the tests can make one.
  if (geteuid() != 0) GTEST_SKIP() << "a file of another user needs root to make";
  file(0600)(driveDir / "THEIRS");
  ASSERT_EQ(chown((driveDir / "THEIRS").c_str(), 65534, 65534), 0);
  ExpectError(open("THEIRS", READ_WRITE_DENY_ALL), DOS_ACCESS_DENIED, "another user's file");
}

// Two machines in one directory, as two copies in one folder: the first's hold
// keeps the second out until it lets go.
TEST_F(SharingTest, AnotherMachineInTheSameDirectoryMeetsTheHold) {
  const Regs held = createNew("SWAP", READ_WRITE_DENY_ALL);
  ASSERT_FALSE(held.carry());
  OtherMachine other(driveDir);
  for (const uint8_t mode : {uint8_t(0x00), uint8_t(0x02), uint8_t(0x40), READ_WRITE_DENY_ALL})
    ExpectError(other.open("SWAP", mode), DOS_SHARING_VIOLATION, "the other machine's open");
  ExpectError(other.remove("SWAP"), DOS_SHARING_VIOLATION, "the other machine's delete");
  close(held.ax);
  const Regs taken = other.open("SWAP", READ_WRITE_DENY_ALL);
  EXPECT_FALSE(taken.carry()) << "free once let go";
  ExpectError(open("SWAP", 0x00), DOS_SHARING_VIOLATION, "now held by the other");
}

}  // namespace
}  // namespace pc
