// Files by handle on drive C: with the status codes callers test.
#include <sys/stat.h>

#include "dos_fixture.h"
#include "pc/crash_removal.h"

namespace pc {
namespace {

// Issues the DOS handle calls to a machine whose drive C: is a host directory, then compares the
// returned registers and the host files with what DOS programs expect. The helpers put a name or
// data into emulated memory, load the function number into ax and hand back the full register set.
// A test takes the handle from ax of an open or create and passes it to later calls. On failure
// carry is set and ax holds the error code instead, so ax is a handle only while carry is clear.
// Handles left open stay taken, which makes the order of calls within a test matter.
class FileTest : public DosTest {
 protected:
  // Names and data share one segment, so a name must stay below 100h bytes including its
  // terminator or it would run into the data.
  static constexpr uint16_t NAME = 0x0000, DATA = 0x0100;
  Regs open(const std::string& name, uint8_t access) {
    poke(NAME, name);
    return call(uint16_t(0x3D00 | access), 0, 0, NAME);
  }
  Regs create(const std::string& name, uint16_t attributes = 0) {
    poke(NAME, name);
    return call(0x3C00, 0, attributes, NAME);
  }
  // The count is the text's length, so an empty text would not be a harmless write: a count of
  // zero cuts the file at the file pointer.
  Regs write(uint16_t handle, const std::string& text) {
    poke(DATA, text);
    return call(0x4000, handle, uint16_t(text.size()), DATA);
  }
  // The bytes land at DATA, the buffer write() fills too, so each transfer replaces what the one
  // before left for peek().
  Regs read(uint16_t handle, uint16_t count) { return call(0x3F00, handle, count, DATA); }
  Regs close(uint16_t handle) { return call(0x3E00, handle); }
};

TEST_F(FileTest, CreateWriteSeekReadCloseRoundTrip) {
  const Regs c = create("c:\\notes.txt");
  ASSERT_FALSE(c.carry());
  EXPECT_EQ(c.ax, 5);  // the first handle after the standard devices
  EXPECT_EQ(write(c.ax, "hello, world").ax, 12);
  // cx:dx is one signed 32-bit offset: FFFF:FFFB is -5, and 12 - 5 = 7 comes back in dx:ax.
  const Regs seek = call(0x4202, c.ax, 0xFFFF, uint16_t(-5));  // 5 back from the end
  EXPECT_EQ(seek.ax, 7);
  EXPECT_EQ(seek.dx, 0);
  const Regs r = read(c.ax, 100);
  EXPECT_EQ(r.ax, 5);
  EXPECT_EQ(peek(DATA, 5), "world");
  EXPECT_EQ(read(c.ax, 100).ax, 0);                                  // end of file
  EXPECT_TRUE(call(0x4200, c.ax, 0xFFFF, 0xFFFF).carry() == false);  // far past the end is allowed
  EXPECT_FALSE(close(c.ax).carry());
  // The name was given in lower case with a drive prefix; a new file gets the upper-case spelling
  // on the host.
  EXPECT_EQ(readHostFile(driveDir / "NOTES.TXT"), "hello, world");
  // The list runs its calls from left to right, and the handle is already closed before the first,
  // so even a second close must answer 6, invalid handle.
  for (const Regs& stale : {close(c.ax), read(c.ax, 1), write(c.ax, "x")}) {
    EXPECT_TRUE(stale.carry());
    EXPECT_EQ(stale.ax, 6);
  }
}

TEST_F(FileTest, StatusCodesOfOpenCreateAndDelete) {
  writeHostFile(driveDir / "Mixed.Txt", "m");
  writeHostFile(driveDir / "LOCKED.TXT", "l");
  chmod((driveDir / "LOCKED.TXT").c_str(), 0444);
  std::filesystem::create_directory(driveDir / "SUBDIR");
  struct Case {
    const char* what;
    std::function<Regs()> run;
    bool carry;
    uint16_t ax;
  };
  // The cases run in this order on one machine and leave their handles open, so the first
  // successful open gets 5 and the second gets 6. Moving or adding a successful open changes the
  // numbers expected after it.
  const Case cases[] = {
      {"missing name", [&] { return open("MISSING.TXT", 0); }, true, 2},
      {"host name in another case", [&] { return open("mixed.txt", 2); }, false, 5},
      {"bad access code", [&] { return open("MIXED.TXT", 3); }, true, 12},
      {"read-only file for writing", [&] { return open("LOCKED.TXT", 1); }, true, 5},
      {"read-only file for reading", [&] { return open("LOCKED.TXT", 0); }, false, 6},
      {"directory", [&] { return open("SUBDIR", 0); }, true, 5},
      {"create over a read-only file", [&] { return create("LOCKED.TXT"); }, true, 5},
      {"create a directory entry", [&] { return create("NEW.DIR", 0x10); }, true, 5},
      {"delete a read-only file",
       [&] {
         // A POSIX host allows deleting a file without write permission if its directory is
         // writable, so the refusal has to come from the DOS side.
         poke(NAME, "LOCKED.TXT");
         return call(0x4100, 0, 0, NAME);
       },
       true, 5},
      {"delete a missing file",
       [&] {
         poke(NAME, "GONE");
         return call(0x4100, 0, 0, NAME);
       },
       true, 2},
      {"delete a file",
       [&] {
         // The file is still open under handle 5 from the earlier case, and a plain open does not
         // stop the delete. Success leaves ax as it was, hence 0x4100.
         poke(NAME, "MIXED.TXT");
         return call(0x4100, 0, 0, NAME);
       },
       false, 0x4100},
      {"EMMXXXX0 without expanded memory", [&] { return open("EMMXXXX0", 0); }, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Regs r = c.run();
    EXPECT_EQ(r.carry(), c.carry);
    EXPECT_EQ(r.ax, c.ax);
  }
  EXPECT_FALSE(std::filesystem::exists(driveDir / "Mixed.Txt"));
}

// A drive C: of thousands of files: a name opens in any case, a file another
// program adds after the names were read opens, one deleted through DOS no longer
// does, and one DOS makes opens by any spelling.
TEST_F(FileTest, LargeDriveOpensNamesInAnyCaseAndFollowsItsChanges) {
  for (int i = 0; i < 4000; ++i) writeHostFile(driveDir / ("f" + std::to_string(i) + ".dat"), "");
  writeHostFile(driveDir / "Table.Tbl", "t");
  // Puts the directory's time an hour back so that it looks long unchanged. Adding late.txt below
  // moves the time to now, the change a later lookup has to notice.
  std::filesystem::last_write_time(
      driveDir, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  for (const char* name : {"TABLE.TBL", "table.tbl", "F3999.DAT"}) {
    SCOPED_TRACE(name);
    const Regs r = open(name, 0);
    ASSERT_FALSE(r.carry());
    close(r.ax);
  }
  writeHostFile(driveDir / "late.txt", "l");  // by another program
  const Regs late = open("LATE.TXT", 0);
  ASSERT_FALSE(late.carry());
  EXPECT_EQ(read(late.ax, 10).ax, 1);
  close(late.ax);
  poke(NAME, "table.tbl");
  EXPECT_FALSE(call(0x4100, 0, 0, NAME).carry());
  EXPECT_FALSE(std::filesystem::exists(driveDir / "Table.Tbl"));
  // Checking ax alone is enough: free handles start at 5, so 2 can only be the error for a missing
  // file.
  EXPECT_EQ(open("TABLE.TBL", 0).ax, 2);
  const Regs made = create("table.tbl");
  ASSERT_FALSE(made.carry());
  close(made.ax);
  // The old mixed-case entry is gone, so the file is made afresh in upper case and does not take
  // over the earlier spelling.
  EXPECT_TRUE(std::filesystem::exists(driveDir / "TABLE.TBL"));
  EXPECT_FALSE(open("Table.tbl", 0).carry());
}

TEST_F(FileTest, NamesThatTryToLeaveTheDriveAreRefused) {
  writeHostFile(root / "OUTSIDE.TXT", "secret");
  std::filesystem::create_directory(driveDir / "SUB");
  writeHostFile(driveDir / "SUB" / "INNER.TXT", "inner");
  std::filesystem::create_symlink(root / "OUTSIDE.TXT", driveDir / "LINK.TXT");
  struct Case {
    const char* name;
    uint16_t error;
  };
  // A directory part or another drive gives 3, path not found, even for SUB, which does exist on
  // drive C:. The last name has no path at all and simply matches no file, hence 2.
  const Case cases[] = {{"..\\OUTSIDE.TXT", 3},    {"../OUTSIDE.TXT", 3},
                        {"C:\\SUB\\INNER.TXT", 3}, {"D:\\OUTSIDE.TXT", 3},
                        {"/tmp/OUTSIDE.TXT", 3},   {"C:..\\OUTSIDE.TXT", 3},
                        {"OUTSIDEOUTSIDE.TXT", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint8_t access : {0, 2}) {
      const Regs r = open(c.name, access);
      EXPECT_TRUE(r.carry());
      EXPECT_EQ(r.ax, c.error);
    }
    // This covers the overlong last name as well: its 14 characters before the dot are refused,
    // not shortened into a new file.
    EXPECT_TRUE(create(c.name).carry());
  }
  EXPECT_EQ(readHostFile(root / "OUTSIDE.TXT"), "secret");
  EXPECT_EQ(readHostFile(driveDir / "SUB" / "INNER.TXT"), "inner");
}

// A read follows a symbolic link to what it ends in, which must be a regular
// file; a write or a create never goes through one.
TEST_F(FileTest, AReadFollowsALinkToARegularFileAndAWriteNever) {
  writeHostFile(root / "OUTSIDE.TXT", "linked");
  std::filesystem::create_directory(root / "DIR");
  // Nobody writes to this FIFO, so an ordinary blocking open for reading would hang the test
  // instead of failing it.
  mkfifo((root / "FIFO").c_str(), 0600);
  std::filesystem::create_symlink(root / "OUTSIDE.TXT", driveDir / "LINK.TXT");
  // A relative target is resolved from the link's own directory, so this one reaches OUTSIDE.TXT
  // in two steps, through LINK.TXT.
  std::filesystem::create_symlink("LINK.TXT", driveDir / "CHAIN.TXT");
  std::filesystem::create_symlink(root / "DIR", driveDir / "TODIR");
  std::filesystem::create_symlink(root / "FIFO", driveDir / "TOFIFO");
  std::filesystem::create_symlink("/dev/null", driveDir / "TONULL");
  std::filesystem::create_symlink(root / "ABSENT", driveDir / "DANGLING");
  for (const char* name : {"LINK.TXT", "CHAIN.TXT"}) {
    SCOPED_TRACE(name);
    const Regs opened = open(name, 0);
    ASSERT_FALSE(opened.carry());
    EXPECT_EQ(read(opened.ax, 20).ax, 6);
    close(opened.ax);
    for (uint8_t access : {1, 2}) EXPECT_EQ(open(name, access).ax, 5) << int(access);
    EXPECT_TRUE(create(name).carry());
  }
  struct Case {
    const char* name;
    uint16_t error;
  };
  // The first three links end in something that exists but is no regular file, so access is denied
  // with 5. The dangling one ends in nothing, which reads as a missing file, 2.
  for (const Case& c :
       {Case{"TODIR", 5}, Case{"TOFIFO", 5}, Case{"TONULL", 5}, Case{"DANGLING", 2}}) {
    SCOPED_TRACE(c.name);
    const Regs r = open(c.name, 0);
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.ax, c.error);
  }
  EXPECT_EQ(readHostFile(root / "OUTSIDE.TXT"), "linked");
}

// A file kept for removal on a crash goes then only while its handle is open:
// once closed it is the user's again, and stays.
TEST_F(FileTest, ACrashRemovesTheFilesKeptForItWhileTheyAreOpen) {
  const Regs closed = create("CLOSED");
  const Regs open = create("OPEN");
  const Regs other = create("OTHER");
  // Checked before the marking below, because after a failed create ax would hold an error code,
  // not a handle.
  ASSERT_FALSE(closed.carry() || open.carry() || other.carry());
  dos().removeOnCrash(closed.ax);
  dos().removeOnCrash(open.ax);
  close(closed.ax);
  // Runs the removal directly, without a crash, so the test can go on to look at the directory.
  crash_removal::RemoveAll();
  EXPECT_TRUE(std::filesystem::exists(driveDir / "CLOSED"));
  EXPECT_FALSE(std::filesystem::exists(driveDir / "OPEN"));
  EXPECT_TRUE(std::filesystem::exists(driveDir / "OTHER"));
  close(open.ax);
  close(other.ax);
}

TEST_F(FileTest, ReadsFallBackToTheDataDirectory) {
  writeHostFile(dataDir / "CALCSCRN.CLR", "shipped");
  writeHostFile(dataDir / "BOTH.TBL", "data");
  writeHostFile(driveDir / "BOTH.TBL", "local");
  const Regs shipped = open("calcscrn.clr", 0);
  ASSERT_FALSE(shipped.carry());
  EXPECT_EQ(read(shipped.ax, 20).ax, 7);
  EXPECT_EQ(peek(DATA, 7), "shipped");
  EXPECT_EQ(open("CALCSCRN.CLR", 2).ax, 2);  // never written through drive C:
  const Regs both = open("BOTH.TBL", 0);
  EXPECT_EQ(read(both.ax, 20).ax, 5);
  EXPECT_EQ(peek(DATA, 5), "local");
  // The user's own copy in another spelling still comes before the shipped one.
  writeHostFile(dataDir / "MINE.TBL", "data");
  writeHostFile(driveDir / "mine.tbl", "mine");
  const Regs mine = open("MINE.TBL", 0);
  EXPECT_EQ(read(mine.ax, 20).ax, 4);
  EXPECT_EQ(peek(DATA, 4), "mine");
  poke(NAME, "CALCSCRN.CLR");
  // A delete looks on drive C: only, so the shipped file counts as missing although an open for
  // reading finds it.
  EXPECT_EQ(call(0x4100, 0, 0, NAME).ax, 2);
}

TEST_F(FileTest, AFullDiskGivesAShortWriteWithoutCarry) {
  // The quota covers the whole directory, not one file: OTHER uses 40 of the 100 bytes, so BIG.DAT
  // can take 60. The writes of 50, 50 and 1 bytes therefore get 50, 10 and 0.
  config.driveCQuotaBytes = 100;
  writeHostFile(driveDir / "OTHER", std::string(40, 'o'));
  const uint16_t h = create("BIG.DAT").ax;
  const Regs first = write(h, std::string(50, 'a'));
  EXPECT_FALSE(first.carry());
  EXPECT_EQ(first.ax, 50);
  const Regs second = write(h, std::string(50, 'b'));
  EXPECT_FALSE(second.carry());
  EXPECT_EQ(second.ax, 10);
  const Regs full = write(h, "c");
  EXPECT_FALSE(full.carry());
  EXPECT_EQ(full.ax, 0);
  // Rewriting bytes the file already has needs no room.
  call(0x4200, h, 0, 0);
  EXPECT_EQ(write(h, std::string(60, 'z')).ax, 60);
  // A write of no bytes cuts the file at the file pointer and frees room.
  call(0x4200, h, 0, 20);
  EXPECT_EQ(call(0x4000, h, 0, DATA).ax, 0);
  close(h);
  EXPECT_EQ(std::filesystem::file_size(driveDir / "BIG.DAT"), 20u);
}

TEST_F(FileTest, WriteProtectGoesThroughInt24AndFailFailsTheCall) {
  config.driveCWriteProtected = true;
  writeHostFile(driveDir / "OLD.TXT", "old");
  std::vector<Regs> asked;
  std::deque<uint8_t> answers;
  // Stands in as the program's critical-error handler: it keeps the registers of each call and
  // answers in al from the queue, or with 3, Fail, once the queue is empty.
  m().setVector(0x24, m().romRoutine([&](Regs& r) {
    asked.push_back(r);
    // Adding FFFFh to a 16-bit offset wraps round to one less, so this reads the byte just before
    // the InDOS flag.
    EXPECT_EQ(m().memory().read8(dos().inDosAddress() + uint16_t(-1)), 1);  // critical-error flag
    r.setAl(answers.empty() ? 3 : answers.front());
    if (!answers.empty()) answers.pop_front();
  }));
  const Regs created = create("NEW.TXT");
  EXPECT_TRUE(created.carry());
  // 83 is the error for a call that failed through int 24h, distinct from a plain access denied.
  EXPECT_EQ(created.ax, 83);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].di & 0xFF, 0);    // write protect
  EXPECT_EQ(asked[0].ah() & 0x01, 1);  // while writing
  EXPECT_EQ(asked[0].al(), 2);         // drive C:
  EXPECT_FALSE(std::filesystem::exists(driveDir / "NEW.TXT"));
  // Retry asks again; Ignore lets the write pass having written nothing.
  const uint16_t h = open("OLD.TXT", 2).ax;
  // Two Retries and one Ignore make three questions. With the one from the create that gives the 4
  // below, so opening OLD.TXT for writing asked nothing.
  answers = {1, 1, 0};
  const Regs ignored = write(h, "new");
  EXPECT_FALSE(ignored.carry());
  EXPECT_EQ(ignored.ax, 0);
  EXPECT_EQ(asked.size(), 4u);
  EXPECT_EQ(readHostFile(driveDir / "OLD.TXT"), "old");
  // Reading is not writing: no critical error.
  EXPECT_EQ(read(h, 10).ax, 3);
  EXPECT_EQ(asked.size(), 4u);
  EXPECT_EQ(m().memory().read8(dos().inDosAddress() + uint16_t(-1)), 0);
}

TEST_F(FileTest, DefaultCriticalErrorHandlerAnswersFail) {
  // No int 24h routine is installed here, so the handler already in place has to answer, and the
  // create ends in the same 83.
  config.driveCWriteProtected = true;
  const Regs r = create("NEW.TXT");
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, 83);
}

TEST_F(FileTest, DiskTransfersEnterTheBiosDiskService) {
  const uint16_t h = create("DISK.DAT").ax;
  // How many transfers a create takes is left open; the later counts are measured from this one.
  const int afterCreate = diskCalls;
  EXPECT_GT(afterCreate, 0);
  write(h, "abc");
  EXPECT_EQ(diskCalls, afterCreate + 1);
  // The seek must add nothing to the count: the write and the read alone make the 2 checked below.
  call(0x4200, h, 0, 0);
  read(h, 3);
  EXPECT_EQ(diskCalls, afterCreate + 2);
  write(1, "screen");  // a device is no disk transfer
  EXPECT_EQ(diskCalls, afterCreate + 2);
}

TEST_F(FileTest, StandardHandlesAndDevices) {
  EXPECT_EQ(write(1, "to the screen").ax, 13);
  EXPECT_EQ(screen, "to the screen");
  EXPECT_EQ(write(4, "ab").ax, 2);
  // The printer is entered once per character, so "ab" makes two calls.
  EXPECT_EQ(printerCalls, 2);
  const Regs nul = open("NUL", 2);
  EXPECT_EQ(write(nul.ax, "gone").ax, 4);
  EXPECT_EQ(read(nul.ax, 4).ax, 0);
  for (uint16_t handle : {uint16_t(0), uint16_t(1), nul.ax}) {
    const Regs status = call(0x4407, handle);
    EXPECT_FALSE(status.carry());
    EXPECT_EQ(status.al(), 0xFF);
  }
  // 19 is the last slot of the 20-entry handle table: in range but not open, so the answer is 6.
  EXPECT_EQ(call(0x4407, 19).ax, 6);
  EXPECT_EQ(call(0x4401, 1).ax, 1);
}

TEST_F(FileTest, ExpandedMemoryDeviceOpensOnlyWithExpandedMemory) {
  config.emsKiB = 256;
  const Regs r = open("EMMXXXX0", 0);
  ASSERT_FALSE(r.carry());
  const Regs status = call(0x4407, r.ax);
  EXPECT_FALSE(status.carry());
  EXPECT_EQ(status.al(), 0xFF);
  EXPECT_FALSE(close(r.ax).carry());
}

// Without expanded memory its device's name is still no file: a host file of that
// name, in any case, in drive C: or the data directory, is neither opened nor
// replaced.
TEST_F(FileTest, AbsentDeviceNameIsNoFile) {
  writeHostFile(driveDir / "emmxxxx0", "lower");
  writeHostFile(driveDir / "EMMXXXX0", "upper");
  writeHostFile(dataDir / "EMMXXXX0", "data");
  // No host file has the third name, yet creating it fails with 5 like the others: the device name
  // is recognised behind a path and with an extension.
  for (const char* name : {"EMMXXXX0", "emmxxxx0", "C:\\EMMXXXX0.SYS"}) {
    SCOPED_TRACE(name);
    const Regs opened = open(name, 0);
    EXPECT_TRUE(opened.carry());
    EXPECT_EQ(opened.ax, 2);
    const Regs made = create(name);
    EXPECT_TRUE(made.carry());
    EXPECT_EQ(made.ax, 5);
  }
  EXPECT_EQ(readHostFile(driveDir / "EMMXXXX0"), "upper");
  EXPECT_EQ(readHostFile(driveDir / "emmxxxx0"), "lower");
}

TEST_F(FileTest, HandlesRunOutAtTwentyPerProcess) {
  writeHostFile(driveDir / "ONE", "1");
  // The bound in the loop stops the test if opens never fail. The condition assigns r, so the
  // registers of the failing open are still there afterwards.
  int opened = 0;
  Regs r;
  while (!(r = open("ONE", 0)).carry()) ASSERT_LT(++opened, 30);
  EXPECT_EQ(opened, 15);  // 20 less the five standard handles
  EXPECT_EQ(r.ax, 4);
}

TEST_F(FileTest, FilesLeftOpenAreClosedWhenTheirProgramEnds) {
  writeHostFile(driveDir / "ONE", "1");
  dos().registerProgram("LEAKY", [this](Process& self) {
    poke(NAME, "ONE");
    // These 15 opens use up every handle beyond the five standard ones, and the program returns
    // without closing any.
    for (int i = 0; i < 15; ++i) EXPECT_FALSE(call(0x3D00, 0, 0, NAME).carry());
    (void)self;
    return 0;
  });
  runProgram([&](Process& self) {
    // A DOS program normally starts out owning the largest free block and must give memory back
    // before a child can be loaded.
    shrink(self);
    // Three rounds make 45 opens, so files that outlived their program would pile up well past one
    // process's 20 handles.
    for (int round = 0; round < 3; ++round) EXPECT_FALSE(exec(self, "LEAKY").carry());
    // The parent's own table is untouched: all its handles are still free.
    EXPECT_EQ(open("ONE", 0).ax, 5);
    return 0;
  });
}

}  // namespace
}  // namespace pc
