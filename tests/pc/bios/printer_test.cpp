// The printer: LPT1 writes to a host file, and the status byte tells each
// state of the printer apart, including a host that refuses the write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/test_pc.h"

namespace pc {
namespace {

using support::TestPc;

// The function number goes in AH and the character in AL, so function 00h with 'x' calls int 17h
// with AX = 0078h. DX picks the port, 0 for LPT1, and the answer is the status byte the BIOS
// leaves in AH.
uint8_t Printer(TestPc& t, uint8_t function, uint8_t ch = 0, uint16_t port = 0) {
  Regs r;
  r.ax = uint16_t((function << 8) | ch);
  r.dx = port;
  t.m.int86(0x17, r);
  return r.ah();
}

// The process id in the file name keeps test runs side by side from writing to one file. The
// fixture only names the path; a test that needs earlier content creates the file itself, and
// removing a file that does not exist is no error in TearDown.
class PrinterTest : public ::testing::Test {
 protected:
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("tallypop_lpt1_" + std::to_string(::getpid()) + ".txt");
  void TearDown() override { std::filesystem::remove(path); }
  MachineConfig withPrinter(std::string target) {
    MachineConfig config;
    config.lpt1 = std::move(target);
    return config;
  }
  // Reads the file afresh on each call. A file that does not exist gives an empty string, which
  // the states that print nothing rely on.
  std::string printed() {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// The inner braces close the stream, so "old " is on disk before the machine opens the file. The
// machine still exists when the file is read back, so each character has to reach the file without
// waiting for a close.
TEST_F(PrinterTest, ReadyPrinterAppendsEachCharacterToTheHostFile) {
  { std::ofstream(path) << "old "; }
  TestPc t(withPrinter(path.string()));
  EXPECT_EQ(Printer(t, 0x01), lpt::NOT_BUSY | lpt::SELECTED);
  for (const char ch : std::string("1+2\r\n")) EXPECT_EQ(Printer(t, 0x00, uint8_t(ch)), 0x90);
  EXPECT_EQ(Printer(t, 0x02), 0x90);
  EXPECT_EQ(printed(), "old 1+2\r\n");
}

TEST_F(PrinterTest, StatusOfEachState) {
  const struct {
    const char* name;
    PrinterState state;
    uint8_t status;  // function 02h
    uint8_t print;   // function 00h
  } cases[] = {
      {"ready", PrinterState::READY, 0x90, 0x90},
      {"off-line", PrinterState::OFF_LINE, lpt::IO_ERROR, lpt::IO_ERROR | lpt::TIME_OUT},
      {"out of paper", PrinterState::OUT_OF_PAPER, lpt::SELECTED | lpt::OUT_OF_PAPER,
       lpt::SELECTED | lpt::OUT_OF_PAPER | lpt::TIME_OUT},
  };
  // The file is removed before each state; otherwise the "x" of the ready printer would still be
  // there when the off-line case expects nothing.
  for (const auto& c : cases) {
    std::filesystem::remove(path);
    TestPc t(withPrinter(path.string()));
    t.bios().setPrinterState(c.state);
    EXPECT_EQ(Printer(t, 0x02), c.status) << c.name;
    EXPECT_EQ(Printer(t, 0x00, 'x'), c.print) << c.name;
    EXPECT_EQ(printed(), c.state == PrinterState::READY ? "x" : "") << c.name;
  }
}

// On Linux, /dev/full accepts the open and fails each write for lack of space. The error has to
// outlast the call that caused it: function 02h still reports it until function 01h resets the
// port.
TEST_F(PrinterTest, HostWriteErrorIsAnIoErrorUntilInit) {
  TestPc t(withPrinter("/dev/full"));
  EXPECT_EQ(Printer(t, 0x00, 'x'), lpt::SELECTED | lpt::IO_ERROR);
  EXPECT_TRUE(Printer(t, 0x02) & lpt::IO_ERROR);
  // Init clears the fault; the next write fails again on this device.
  EXPECT_FALSE(Printer(t, 0x01) & lpt::IO_ERROR);
  EXPECT_TRUE(Printer(t, 0x00, 'y') & lpt::IO_ERROR);
}

// Whatever the host refuses is an I/O error, never a time-out, and nothing waits.
TEST_F(PrinterTest, HostTargetsThatCannotTakeTheCharacterAreIoErrors) {
  const std::filesystem::path dir = path.string() + ".d";
  std::filesystem::create_directories(dir);
  // With no reader, a blocking open for writing would hang here, while a non-blocking one fails at
  // once.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);  // no reader
  for (const std::string& target : {std::string("/nonexistent-directory/lpt1"), dir.string(),
                                    std::string("/dev/full"), (dir / "fifo").string()}) {
    TestPc t(withPrinter(target));
    EXPECT_EQ(Printer(t, 0x02), 0x90) << target << ": not opened before the first character";
    EXPECT_EQ(Printer(t, 0x00, 'x'), lpt::SELECTED | lpt::IO_ERROR) << target;
  }
  std::filesystem::remove_all(dir);
}

TEST_F(PrinterTest, AFifoWithAReaderPrintsAndAFullOneTimesOut) {
  const std::filesystem::path fifo = path.string() + ".fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // The reader opens first and without blocking: it need not wait for a writer, and the printer
  // then finds a reader when it opens the FIFO.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  TestPc t(withPrinter(fifo.string()));
  EXPECT_EQ(Printer(t, 0x00, 'x'), 0x90);
  char got = 0;
  EXPECT_EQ(::read(reader, &got, 1), 1);
  EXPECT_EQ(got, 'x');
  // A reader that stops reading: once the pipe is full the port times out.
  uint8_t status = 0x90;
  // The bound of 1,048,576 characters is well above the usual 64 KiB of a Linux pipe, so the pipe
  // fills before the loop runs out.
  for (int i = 0; i < (1 << 20) && status == 0x90; ++i) status = Printer(t, 0x00, 'y');
  EXPECT_EQ(status, lpt::NOT_BUSY | lpt::SELECTED | lpt::TIME_OUT);
  ::close(reader);
  std::filesystem::remove(fifo);
}

TEST_F(PrinterTest, NoPrinterAttachedAnswersTimeOutAndError) {
  TestPc t;
  EXPECT_EQ(t.bda().word(bda::LPT1_BASE), 0);
  EXPECT_EQ(t.bda().word(bda::EQUIPMENT) & 0xC000, 0);
  for (const uint8_t function : {0x00, 0x01, 0x02})
    EXPECT_EQ(Printer(t, function, 'x'), lpt::TIME_OUT | lpt::IO_ERROR) << int(function);
  // With LPT1 attached, LPT2 is still absent.
  TestPc one(withPrinter(path.string()));
  EXPECT_EQ(one.bda().word(bda::LPT1_BASE), LPT1_PORT);
  // The top two bits of the equipment word count the printers: 4000h is one.
  EXPECT_EQ(one.bda().word(bda::EQUIPMENT) & 0xC000, 0x4000);
  EXPECT_EQ(Printer(one, 0x02, 0, 1), lpt::TIME_OUT | lpt::IO_ERROR);
}

}  // namespace
}  // namespace pc
