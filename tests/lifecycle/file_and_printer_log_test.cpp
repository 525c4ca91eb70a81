// Logging to the log file and the printer, and what a failed write does.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "lifecycle/log_fixture.h"
#include "lifecycle/log_messages.h"
#include "pc/bios/bios.h"
#include "support/small_filesystem.h"
#include "support/temp_dir.h"

namespace lifecycle_test {
namespace {

std::string FreshDirectory() {
  return support::FreshTestDirectory("tallypop_log_");
}

// The printer writes to `printer` (a name in dir, or an absolute path).
pc::MachineConfig WithDrive(const std::string& dir, uint64_t quota, const std::string& printer) {
  pc::MachineConfig config;
  config.driveC = dir;
  config.dataDir = dir;
  config.driveCQuotaBytes = quota;
  config.lpt1 = printer.starts_with("/") ? printer : dir + "/" + printer;
  return config;
}

class OutputLog : public LogFixture {
 protected:
  explicit OutputLog(uint64_t quota = 0, std::string dir = FreshDirectory(),
                     const std::string& printer = "lpt1.out")
      : LogFixture(WithDrive(dir, quota, printer)), directory(std::move(dir)) {}
  std::string Read(const std::string& name) {
    std::ifstream in(directory + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string LogFile() { return Read("TALLYPOP.FIL"); }
  std::string Printed() { return Read("lpt1.out"); }
  static std::string FileLine(const std::string& text) { return Padded(text) + "\r\n"; }

  std::string directory;
};

TEST_F(OutputLog, FileLoggingCreatesTheFileAndAppendsBehindItsEnd) {
  s.FileLog = true;
  Log("12", "+");
  Log("13", "=");
  log.CloseLogFile(s);
  EXPECT_EQ(LogFile(), FileLine("<+>12") + FileLine("<=>13") + "\x1A");
  // The next line opens the file again and writes over the end-of-file byte.
  Log("Clear Entry");
  Log("Clear Entry");  // a repeat is not filed
  log.CloseLogFile(s);
  EXPECT_EQ(LogFile(), FileLine("<+>12") + FileLine("<=>13") + FileLine("   Clear Entry") + "\x1A");
  EXPECT_TRUE(s.FileLog);
}

TEST_F(OutputLog, NothingIsFiledOrPrintedWhileTheOutputsAreOff) {
  Log("12", "+");
  log.CloseLogFile(s);
  EXPECT_FALSE(std::filesystem::exists(directory + "/TALLYPOP.FIL"));
  EXPECT_EQ(Printed(), "");
}

TEST_F(OutputLog, PrinterLoggingPrintsEachLine) {
  s.PrinterLog = true;
  Log("7", "x");
  Log("Clear Entry");
  Log("Clear Entry");
  EXPECT_EQ(Printed(), FileLine("<x>7") + FileLine("   Clear Entry"));
  EXPECT_TRUE(s.PrinterLog);
}

TEST_F(OutputLog, PrinterFaultsSwitchPrintingOffAndAreLogged) {
  const struct {
    pc::PrinterState state;
    const char* message;
  } cases[] = {{pc::PrinterState::OFF_LINE, "Printer I/O Error"},
               {pc::PrinterState::OUT_OF_PAPER, "Printer Out Of Paper"}};
  for (const auto& c : cases) {
    s.PrinterLog = true;
    m.bios().setPrinterState(c.state);
    const uint64_t ticks = m.ticks();
    Log("42", "+");
    EXPECT_FALSE(s.PrinterLog) << c.message;
    EXPECT_GE(m.ticks() - ticks, 36u) << "the message stays about two seconds";
    EXPECT_EQ(Row(7), Padded("<+>" + std::string(c.message)));
    EXPECT_EQ(Row(6), Padded("<+>42"));
    EXPECT_EQ(History(s.HistoryCount), Padded("<+>" + std::string(c.message)));
    EXPECT_EQ(Display(), engine::RightJustify("42")) << "the display line comes back";
    EXPECT_EQ(Attr(3, 12), 14);
    EXPECT_EQ(Row(4, 42, 9), "Deg      ");
    EXPECT_EQ(Row(4, 51, 4), "    ") << "LPT is gone from the status line";
  }
  EXPECT_EQ(Printed(), "");
}

// The log file made read-only on the host while the calculator sleeps (the pop-up's
// end closes it): the next step cannot open it, file logging goes off with DOS error 5
// (access denied, shown as 261), and what was logged before stays with its end byte.
TEST_F(OutputLog, ALogFileMadeReadOnlyBetweenPopUpsKeepsWhatWasLogged) {
  s.FileLog = true;
  Log("1", "+");
  int16_t status = -1;
  dev.files().CloseLineOutput(status);
  ASSERT_EQ(status, 0);
  const std::string logged = FileLine("<+>1") + "\x1A";
  ASSERT_EQ(LogFile(), logged);
  std::filesystem::permissions(directory + "/TALLYPOP.FIL", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  Log("2", "+");
  EXPECT_FALSE(s.FileLog);
  EXPECT_EQ(Row(7), Padded("<+>DOS Error: 261"));
  EXPECT_EQ(History(s.HistoryCount), Padded("<+>DOS Error: 261"));
  EXPECT_EQ(Display(), engine::RightJustify("2"));
  EXPECT_EQ(dev.files().lineOutputHandle(), 0);
  EXPECT_EQ(LogFile(), logged);
  Log("3", "+");
  EXPECT_EQ(Row(7), Padded("<+>3")) << "no further message";
  EXPECT_EQ(LogFile(), logged);
}

// A log file that is no regular file is refused as access denied, at once and
// without a byte going into it: a FIFO (with a reader or none), a directory, a
// link to a device.
TEST_F(OutputLog, ALogFileThatIsNoRegularFileIsRefused) {
  const std::string name = directory + "/TALLYPOP.FIL";
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  int reader = -1;
  const Case cases[] = {
      {"a FIFO without a reader", [&] { ASSERT_EQ(mkfifo(name.c_str(), 0600), 0); }},
      {"a FIFO with a reader",
       [&] {
         ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
         reader = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         ASSERT_GE(reader, 0);
       }},
      {"a directory", [&] { std::filesystem::create_directory(name); }},
      {"a link to /dev/null", [&] { std::filesystem::create_symlink("/dev/null", name); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(name);
    c.make();
    s.FileLog = true;
    Log("1", "+");
    EXPECT_FALSE(s.FileLog);
    EXPECT_EQ(Row(7), Padded("<+>DOS Error: 261"));
    EXPECT_EQ(dev.files().lineOutputHandle(), 0);
    if (reader >= 0) {
      char byte = 0;
      EXPECT_LE(read(reader, &byte, 1), 0) << "nothing went into the FIFO";
      close(reader);
      reader = -1;
    }
  }
}

// A printer the host cannot write to is an I/O error, whatever the reason.
class PrinterOnTheHost : public OutputLog, public testing::WithParamInterface<const char*> {
 protected:
  PrinterOnTheHost() : OutputLog(0, FreshDirectory(), GetParam()) {}
};

TEST_P(PrinterOnTheHost, FailsWithAnIoError) {
  std::filesystem::create_directory(directory + "/lpt1.dir");
  s.PrinterLog = true;
  Log("42", "+");
  EXPECT_FALSE(s.PrinterLog);
  EXPECT_EQ(History(s.HistoryCount), Padded("<+>Printer I/O Error"));
}

INSTANTIATE_TEST_SUITE_P(Targets, PrinterOnTheHost,
                         testing::Values("missing/lpt1", "lpt1.dir", "/dev/full"));

// A printer on a pipe that goes away in the middle of a line: its reader closes
// (the write fails) or stops reading (the pipe fills). Printing goes off with
// the printer's message at once, the characters before stay printed, and the
// log file and the tape keep every line.
class PrinterGoingAway : public OutputLog {
 protected:
  static constexpr int SENT_BEFORE = 5;  // characters of the line that get through
  PrinterGoingAway() : OutputLog(0, FreshDirectory(), "lpt1.pipe") {
    const std::string pipe = directory + "/lpt1.pipe";
    EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(reader, 0);
  }
  ~PrinterGoingAway() override {
    if (reader >= 0) close(reader);
  }
  std::string Drain() {
    std::string got;
    char buffer[8192];
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, size_t(n));
    return got;
  }
  // Runs `fault` before the printer takes character number SENT_BEFORE + 1.
  void BeforeCharacter(std::function<void()> fault) {
    const pc::Far bios = m.vector(0x17);
    m.setVector(0x17, m.romRoutine([this, bios, fault, printed = 0](pc::Regs& r) mutable {
      if (r.ah() == 0x00 && printed++ == SENT_BEFORE) fault();
      m.callInterrupt(bios, r);
    }));
  }
  void LogTwoSteps(const char* message) {
    s.FileLog = true;
    s.PrinterLog = true;
    Log("42", "+");
    EXPECT_FALSE(s.PrinterLog);
    EXPECT_TRUE(s.FileLog);
    EXPECT_EQ(Row(6), Padded("<+>42"));
    EXPECT_EQ(Row(7), Padded(std::string("<+>") + message));
    EXPECT_EQ(History(s.HistoryCount - 1), Padded("<+>42"));
    EXPECT_EQ(History(s.HistoryCount), Padded(std::string("<+>") + message));
    Log("43", "+");
    EXPECT_EQ(Row(7), Padded("<+>43"));
    log.CloseLogFile(s);
    EXPECT_EQ(LogFile(), FileLine("<+>42") + FileLine(std::string("<+>") + message) +
                             FileLine("<+>43") + "\x1A");
  }

  int reader = -1;
};

TEST_F(PrinterGoingAway, AReaderThatClosesMidLineIsAnIoError) {
  std::string printed;
  BeforeCharacter([&] {
    printed = Drain();
    close(reader);
    reader = -1;
  });
  LogTwoSteps("Printer I/O Error");
  EXPECT_EQ(printed, FileLine("<+>42").substr(0, SENT_BEFORE));
}

TEST_F(PrinterGoingAway, AReaderThatStopsReadingMidLineIsATimeOut) {
  constexpr int PIPE_BYTES = 4096;
  ASSERT_EQ(fcntl(reader, F_SETPIPE_SZ, PIPE_BYTES), PIPE_BYTES);
  BeforeCharacter([&] {
    // Whatever room is left is taken by someone else: the next character waits.
    const int other = open((directory + "/lpt1.pipe").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    const std::string filler(PIPE_BYTES - SENT_BEFORE, '#');
    ASSERT_EQ(write(other, filler.data(), filler.size()), ssize_t(filler.size()));
    close(other);
  });
  LogTwoSteps("Printer Time Out");
  EXPECT_EQ(Drain(),
            FileLine("<+>42").substr(0, SENT_BEFORE) + std::string(PIPE_BYTES - SENT_BEFORE, '#'));
}

TEST(LogMessages, PrinterStatusBitsInTheirOrder) {
  const struct {
    int16_t status;
    const char* text;
  } cases[] = {{0x01, "Printer Time Out"},     {0x09, "Printer Time Out"},
               {0xD8, "Printer I/O Error"},    {0x10, "Printer Not Selected"},
               {0xE0, "Printer Out Of Paper"}, {0x40, "LPT Doesn't Acknowledge"},
               {0x80, "Printer Busy"},         {0x02, "Printer I/O Error"}};
  for (const auto& c : cases) {
    std::string expected = c.text;
    expected.resize(25, ' ');
    EXPECT_EQ(lifecycle::PrinterErrorMessage(c.status), expected) << c.status;
  }
  EXPECT_EQ(lifecycle::FileErrorMessage(10, " Error"), "Disk Full                ");
  EXPECT_EQ(lifecycle::FileErrorMessage(261, " Error"), "DOS Error: 261           ");
}

class FullDisk : public OutputLog {
 protected:
  // Room for the first line, its line end and the file's end byte only.
  FullDisk() : OutputLog(32) {}
};

TEST_F(FullDisk, SwitchesFileLoggingOffAndLogsTheMessage) {
  s.FileLog = true;
  s.PrinterLog = true;
  Log("1", "+");
  EXPECT_TRUE(s.FileLog);
  const uint64_t ticks = m.ticks();
  Log("2", "+");
  EXPECT_FALSE(s.FileLog);
  EXPECT_TRUE(s.PrinterLog);
  EXPECT_GE(m.ticks() - ticks, 36u);
  EXPECT_EQ(Row(6), Padded("<+>2"));
  EXPECT_EQ(Row(7), Padded("<+>Disk Full"));
  EXPECT_EQ(History(s.HistoryCount), Padded("<+>Disk Full"));
  EXPECT_EQ(Display(), engine::RightJustify("2"));
  EXPECT_EQ(Row(4, 55, 5), "     ") << "File is gone from the status line";
  // The printer, still on, printed the step and then the message line.
  EXPECT_EQ(Printed(), FileLine("<+>1") + FileLine("<+>2") + FileLine("<+>Disk Full"));
  EXPECT_EQ(LogFile(), FileLine("<+>1") + "\x1A");
  EXPECT_EQ(dev.files().lineOutputHandle(), 0) << "the log file was closed";
}

// Room for the first line and part of the second: the part is cut off again.
class HalfFullDisk : public OutputLog {
 protected:
  HalfFullDisk() : OutputLog(40) {}
};

TEST_F(HalfFullDisk, KeepsTheWholeLinesAndTheEndMark) {
  s.FileLog = true;
  Log("1", "+");
  Log("2", "+");
  EXPECT_FALSE(s.FileLog);
  EXPECT_EQ(Row(7), Padded("<+>Disk Full"));
  EXPECT_EQ(LogFile(), FileLine("<+>1") + "\x1A");
}

// A real disk that fills up (a small tmpfs): the log file still has room in
// its last block, so steps are filed until that is full too; then the lines
// logged before stay whole, with the end byte after them.
struct SmallDisk {
  support::SmallFilesystem disk{1 << 20};
};
class RealFullDisk : public SmallDisk, public OutputLog {
 protected:
  RealFullDisk() : OutputLog(0, disk.path().string()) {}
};

TEST_F(RealFullDisk, KeepsWhatWasLoggedAndSwitchesFileLoggingOff) {
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs root";
  s.FileLog = true;
  Log("1", "+");
  ASSERT_TRUE(disk.Fill("BIG"));
  std::string filed = FileLine("<+>1");
  constexpr int MOST_STEPS = 1000;  // far more than one block holds
  int step = 2;
  for (; step < MOST_STEPS && s.FileLog; ++step) {
    Log(std::to_string(step), "+");
    if (s.FileLog) filed += FileLine("<+>" + std::to_string(step));
  }
  ASSERT_FALSE(s.FileLog) << "the disk never filled";
  EXPECT_GT(step, 3) << "the block's room was used";
  EXPECT_EQ(Row(7), Padded("<+>Disk Full"));
  EXPECT_EQ(LogFile(), filed + "\x1A");
}

// Too little room for even the first line: the file that the first step
// creates is short, and file logging does not stay on while nothing is filed.
class TinyDisk : public OutputLog {
 protected:
  TinyDisk() : OutputLog(10) {}
};

TEST_F(TinyDisk, AFailedCreationSwitchesFileLoggingOff) {
  s.FileLog = true;
  Log("1", "+");
  EXPECT_FALSE(s.FileLog);
  EXPECT_EQ(Row(6), Padded("<+>1"));
  EXPECT_EQ(Row(7), Padded("<+>Disk Full"));
  EXPECT_EQ(Display(), engine::RightJustify("1"));
  EXPECT_EQ(dev.files().lineOutputHandle(), 0) << "the log file was closed";
  Log("2", "+");
  EXPECT_EQ(Row(7), Padded("<+>2")) << "no further message";
}

// A write-protected disk names its cause: DOS error 19.
class WriteProtectedDisk : public LogFixture {
 protected:
  static pc::MachineConfig Protected() {
    pc::MachineConfig config = WithDrive(FreshDirectory(), 0, "lpt1.out");
    config.driveCWriteProtected = true;
    return config;
  }
  WriteProtectedDisk() : LogFixture(Protected()) {}
};

TEST_F(WriteProtectedDisk, ShowsDosError19) {
  s.FileLog = true;
  Log("1", "+");
  EXPECT_FALSE(s.FileLog);
  EXPECT_EQ(Row(7), Padded("<+>DOS Error: 275"));
}

}  // namespace
}  // namespace lifecycle_test
