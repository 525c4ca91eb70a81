// Files through DOS with the critical-error trap, the line reader and writer,
// block transfers, the command tail and the printer.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "device_fixture.h"

namespace devices_test {
namespace {

using namespace devices;

// A machine whose drive C: is a host directory. `put` and `get` reach that directory through the
// host and not through DOS, so the tests plant and check raw bytes independently of the services
// they test.
struct FilePc : DevicePc {
  // `dir` is copied in because it is used twice. The base class is built first and reads it
  // through a reference, and only then does the member `directory` move from it, so the order of
  // bases before members matters here.
  explicit FilePc(std::string dir, uint64_t quota = 0)
      : DevicePc(WithDrive(dir, quota)), directory(std::move(dir)) {}
  // Static, so that a test can take this configuration, change one setting and build a plain
  // `DevicePc` from it, as the write-protect test does. The printer's output lands in the same
  // directory as `lpt1.out`.
  static pc::MachineConfig WithDrive(const std::string& dir, uint64_t quota) {
    pc::MachineConfig c = Config();
    c.driveC = dir;
    c.dataDir = dir;
    c.driveCQuotaBytes = quota;
    c.lpt1 = dir + "/lpt1.out";
    return c;
  }
  // Replaces a file that is already there. The temporary stream closes at the end of the
  // statement, so the bytes are written before the emulated program opens the file. Binary mode
  // keeps CR, LF and 1Ah as given.
  void put(const std::string& name, const std::string& bytes) {
    std::ofstream(directory + "/" + name, std::ios::binary) << bytes;
  }
  // A missing file reads as an empty string, just like an empty one.
  std::string get(const std::string& name) {
    std::ifstream in(directory + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string directory;
};

// Reads lines until a status other than 0 and 8; records (status, line).
std::vector<std::pair<int16_t, std::string>> ReadAll(FileServices& f, size_t capacity) {
  std::vector<std::pair<int16_t, std::string>> out;
  std::string buffer(capacity, ' ');
  // The bound ends the loop when a line can never be delivered: status 8 then comes back on every
  // call and no end of file follows.
  for (int guard = 0; guard < 1000; ++guard) {
    int16_t length = -1, status = -1;
    // The explicit length of 6 keeps the terminating zero inside the view; without it the name
    // would stop at the L.
    f.ReadLine(std::string_view("T.TBL\0", 6), buffer, length, status);
    // The length is used only with status 0; otherwise an empty string is recorded, whatever the
    // buffer holds.
    out.push_back({status, status == 0 ? buffer.substr(0, size_t(length)) : ""});
    // Status 8 does not end the reading, because an unfinished last line is handed out by the call
    // after it.
    if (status != 0 && status != STATUS_NO_LINE_END) break;
  }
  return out;
}

using Lines = std::vector<std::pair<int16_t, std::string>>;

TEST(ReadLine, ByteSequences) {
  struct Case {
    std::string bytes;
    size_t capacity;
    Lines expected;
  };
  // "1 2" without a line end gives 8 first, then the text with 0, then 11. Text stopped by 1Ah
  // comes out with 0 at once, and the "ef" behind the mark is never read. That literal is split in
  // two because the hex escape would otherwise take in the e and the f.
  const Case cases[] = {
      {"1 2\r\n\r\n3", 512, {{0, "1 2"}, {0, ""}, {0, "3"}, {11, ""}}},
      {"1 2", 512, {{8, ""}, {0, "1 2"}, {11, ""}}},
      {"ab\r\ncd\x1A"
       "ef\r\n",
       512,
       {{0, "ab"}, {0, "cd"}, {11, ""}}},
      {"", 512, {{11, ""}}},
      {"\r\n", 512, {{0, ""}, {11, ""}}},
      // Lone CR and LF are not line ends.
      {"a\rb\nc\r\n", 512, {{0, "a\rb\nc"}, {11, ""}}},
  };
  for (const Case& c : cases) {
    FilePc f(FreshDirectory());
    f.put("T.TBL", c.bytes);
    EXPECT_EQ(ReadAll(f.dev.files(), c.capacity), c.expected) << c.bytes;
    // Reaching the end of the file closes it; no `CloseLineInput` call was made.
    EXPECT_EQ(f.dev.files().lineInputHandle(), 0);
  }
}

TEST(ReadLine, LinesAcrossReadsAndTooLongForTheBuffer) {
  FilePc f(FreshDirectory());
  std::string bytes;
  // Ten lines of 7 bytes, ninety of 8 and a hundred of 9 make 1690 bytes, more than three buffers
  // of 512, so some lines straddle two reads.
  for (int i = 0; i < 200; ++i) bytes += "line" + std::to_string(i) + "\r\n";
  f.put("T.TBL", bytes);
  const Lines lines = ReadAll(f.dev.files(), 512);
  ASSERT_EQ(lines.back().first, STATUS_END_OF_FILE);
  std::vector<std::string> got;
  for (auto& [status, line] : lines) {
    // A line cut by the end of a read has to be joined silently; status 8 in the middle of the
    // file would mean that it was not.
    ASSERT_EQ(status == 0 || status == STATUS_END_OF_FILE, true) << status;
    if (status == 0) got.push_back(line);
  }
  ASSERT_EQ(got.size(), 200u);
  EXPECT_EQ(got[199], "line199");

  FilePc g(FreshDirectory());
  g.put("T.TBL", std::string(15, 'x') + "\r\n");
  const Lines tooLong = ReadAll(g.dev.files(), 16);  // 15 > 16 - 2
  // `ReadAll` runs to its bound here, and the refusal must be the same each time. The end of the
  // file is never reported, so the test closes the input itself.
  for (size_t i = 0; i < tooLong.size(); ++i) EXPECT_EQ(tooLong[i].first, STATUS_NO_LINE_END);
  g.dev.files().CloseLineInput();
  EXPECT_EQ(g.dev.files().lineInputHandle(), 0);
}

TEST(ReadLine, MissingFileReports258AndKeepsNothingOpen) {
  FilePc f(FreshDirectory());
  EXPECT_EQ(ReadAll(f.dev.files(), 512), (Lines{{STATUS_FILE_NOT_FOUND, ""}}));
  EXPECT_EQ(f.dev.files().lineInputHandle(), 0);
}

TEST(WriteLine, BytesOfTwoLinesThenAppendingOverTheEndMark) {
  FilePc f(FreshDirectory());
  auto& files = f.dev.files();
  const std::string_view name("LOG.FIL\0", 8);
  int16_t status = -1;
  // With 1 the file must exist already: the call fails and creates nothing. With 0, as below, a
  // new file is made.
  files.WriteLine(name, "a", 1, status);
  EXPECT_EQ(status, STATUS_FILE_NOT_FOUND);
  EXPECT_EQ(files.lineOutputHandle(), 0);
  files.WriteLine(name, "a", 0, status);
  EXPECT_EQ(status, 0);
  // The file is still open from the line before, so the 0 does not start it afresh: "b" goes
  // behind "a".
  files.WriteLine(name, "b", 0, status);
  files.CloseLineOutput(status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(f.get("LOG.FIL"), "a\r\nb\r\n\x1A");

  // The old file is 7 bytes long with 1Ah at offset 6. The new line starts at that offset, so a
  // single end mark remains, behind "c".
  files.WriteLine(name, "c", 1, status);
  files.CloseLineOutput(status);
  EXPECT_EQ(f.get("LOG.FIL"), "a\r\nb\r\nc\r\n\x1A");
  files.CloseLineOutput(status);  // nothing open
  EXPECT_EQ(status, 0);

  // A file that does not end in 1Ah keeps its last byte.
  f.put("OTHER.FIL", "xy");
  // The last byte is y, not 1Ah, so writing starts at offset 2 and "z" joins the unfinished line.
  files.WriteLine(std::string_view("OTHER.FIL\0", 10), "z", 1, status);
  files.CloseLineOutput(status);
  EXPECT_EQ(f.get("OTHER.FIL"), "xyz\r\n\x1A");
}

TEST(WriteLine, DiskFullGivesTenAndClosesTheFile) {
  // The line needs 6 bytes of text, 2 for its end and 1 for the end mark, 9 in all against a quota
  // of 4.
  FilePc f(FreshDirectory(), 4);
  int16_t status = -1;
  f.dev.files().WriteLine(std::string_view("LOG.FIL\0", 8), "abcdef", 0, status);
  EXPECT_EQ(status, STATUS_SHORT_WRITE);
  EXPECT_EQ(f.dev.files().lineOutputHandle(), 0);
  f.dev.files().CloseLineOutput(status);
  EXPECT_EQ(status, 0);
}

// Every line is followed by its end byte, which the close writes over: a disk
// filled up behind the line cannot cost the file its end.
TEST(CloseLineOutput, ADiskFilledAfterTheLastLineStillGetsTheEndMark) {
  FilePc f(FreshDirectory(), 4);  // room for "a" CR LF 1Ah
  auto& files = f.dev.files();
  int16_t status = -1;
  files.WriteLine(std::string_view("LOG.FIL\0", 8), "a", 0, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(f.get("LOG.FIL"), "a\r\n\x1A") << "the end byte is there while the file is open";
  // `put` writes on the host, past the emulated quota: 4 and 3 bytes now stand against a limit of
  // 4.
  f.put("OTHER.DAT", "xyz");  // the disk is more than full now
  files.CloseLineOutput(status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(files.lineOutputHandle(), 0);
  EXPECT_EQ(f.get("LOG.FIL"), "a\r\n\x1A");
  files.CloseLineOutput(status);  // already forgotten
  EXPECT_EQ(status, 0);
}

// A write that fails part-way leaves the lines before it whole and the file
// ending with 1Ah where the failed line began.
TEST(WriteLine, AFailedLineIsCutOffAndTheFileEndsWithItsEndMark) {
  struct Case {
    const char* what;
    // Empty also selects 0 for the calls below, so that the first line creates the file.
    std::string before;  // the file before (empty: none)
    uint64_t quota;
    std::vector<std::string> lines;  // the last one fails
    std::string after;
  };
  // In the first case "a" with its end mark takes 4 of the 7 bytes. The second line starts at
  // offset 3 and would reach 12, so it is cut back to offset 3, where 1Ah is put again. With a
  // quota of 5 the "b" and its CR still fit but the LF does not, and the result is the same.
  const Case cases[] = {
      {"text cut short on a new file", "", 7, {"a", "bcdefg"}, "a\r\n\x1A"},
      {"line end cut short", "", 5, {"a", "b"}, "a\r\n\x1A"},
      {"appending over the end mark", "a\r\n\x1A", 6, {"bcdefg"}, "a\r\n\x1A"},
      {"appending, the second line cut", "a\r\n\x1A", 9, {"b", "cdefg"}, "a\r\nb\r\n\x1A"},
      // A line whose end byte does not fit is not kept either.
      {"no room for the end byte of a new file", "", 3, {"a"}, "\x1A"},
      {"no room for the end byte behind a line", "a\r\n\x1A", 6, {"b"}, "a\r\n\x1A"},
      {"full at a line end", "", 6, {"a", "b"}, "a\r\n\x1A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FilePc f(FreshDirectory(), c.quota);
    if (!c.before.empty()) f.put("LOG.FIL", c.before);
    auto& files = f.dev.files();
    int16_t status = -1;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      // The 0 is passed for the second line too and must not empty the file, since it counts only
      // when the file is opened.
      files.WriteLine(std::string_view("LOG.FIL\0", 8), c.lines[i], c.before.empty() ? 0 : 1,
                      status);
      EXPECT_EQ(status, i + 1 < c.lines.size() ? 0 : STATUS_SHORT_WRITE) << i;
    }
    EXPECT_EQ(files.lineOutputHandle(), 0);
    EXPECT_EQ(f.get("LOG.FIL"), c.after);
  }
}

TEST(WriteLine, AWriteProtectedDiskKeepsItsCause) {
  pc::MachineConfig config = FilePc::WithDrive(FreshDirectory(), 0);
  config.driveCWriteProtected = true;
  // A plain `DevicePc`, because `FilePc` builds its configuration itself and would lose the write
  // protection.
  DevicePc d(config);
  int16_t status = -1;
  d.dev.files().WriteLine(std::string_view("LOG.FIL\0", 8), "a", 0, status);
  // The device's own cause must come through and not be flattened into the short-write status.
  EXPECT_EQ(status, STATUS_WRITE_PROTECTED);
  EXPECT_EQ(d.dev.files().lineOutputHandle(), 0);
}

TEST(OpenCloseFile, ModesAndTransfers) {
  FilePc f(FreshDirectory());
  auto& files = f.dev.files();
  const std::string_view name("IMG.BIN\0", 8);
  int16_t handle = 0, status = -1;
  files.OpenCloseFile(7, name, 0, 0, handle, status);
  EXPECT_EQ(status, STATUS_BAD_MODE);
  files.OpenCloseFile(1, name, 0, 0, handle, status);
  ASSERT_EQ(status, 0);
  for (int i = 0; i < 8; ++i)
    f.mem().write8(pc::Far{DATA_SEG, uint16_t(0x200 + i)}, uint8_t(i + 1));
  uint16_t count = 8;
  // Operation 11 puts a 7-byte header before the data, yet the count returned covers the 8 data
  // bytes alone; the file has 15.
  files.TransferBlock(handle, 11, 0, DATA_SEGMENT, 0x200, count, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 8);
  count = 4;
  files.TransferBlock(handle, 5, 0, DATA_SEGMENT, 0x200, count, status);
  EXPECT_EQ(status, STATUS_BAD_OPERATION);
  // A refused operation sets the count to 0, so a caller cannot take the 4 it asked for as
  // transferred.
  EXPECT_EQ(count, 0);
  // An empty name means close: the handle passed in is the one that is closed.
  files.OpenCloseFile(0, "", 0, 0, handle, status);
  EXPECT_EQ(status, 0);
  const std::string bytes = f.get("IMG.BIN");
  ASSERT_EQ(bytes.size(), 15u);
  EXPECT_EQ(uint8_t(bytes[0]), IMAGE_HEADER_MARK);
  // The segment is stored low byte first, and as the real 2000h, although the call named it by the
  // constant `DATA_SEGMENT`.
  EXPECT_EQ(uint8_t(bytes[1]) | uint8_t(bytes[2]) << 8, DATA_SEG);
  EXPECT_EQ(uint8_t(bytes[5]), 8);
  EXPECT_EQ(bytes[7], 1);

  files.OpenCloseFile(0, name, 0, 0, handle, status);
  ASSERT_EQ(status, 0);
  count = 4;
  // Operation 0 knows nothing of the header: position 9 is 7 header bytes plus 2, so the first
  // byte read is the third data byte, 3.
  files.TransferBlock(handle, 0, 9, 0x3000, 0, count, status);  // from position 9
  EXPECT_EQ(count, 4);
  EXPECT_EQ(f.mem().read8(pc::Far{0x3000, 0}), 3);
  files.OpenCloseFile(0, "", 0, 0, handle, status);

  f.put("EMPTY.BIN", "");
  files.OpenCloseFile(3, std::string_view("EMPTY.BIN\0", 10), 2, 0, handle, status);
  ASSERT_EQ(status, 0);
  count = 1;
  f.mem().write8(pc::Far{DATA_SEG, 0}, 'q');
  // Operation 1 writes the bare bytes, so the file holds one byte and no header.
  files.TransferBlock(handle, 1, 0, DATA_SEGMENT, 0, count, status);
  files.OpenCloseFile(0, "", 0, 0, handle, status);
  EXPECT_EQ(f.get("EMPTY.BIN"), "q");

  files.OpenCloseFile(0, std::string_view("NONE.BIN\0", 9), 0, 0, handle, status);
  EXPECT_EQ(status, STATUS_FILE_NOT_FOUND);
}

TEST(TransferBlock, ImageWithHeaderReadsBackBehindItsHeader) {
  FilePc f(FreshDirectory());
  auto& files = f.dev.files();
  const std::string_view name("IMG.BIN\0", 8);
  // The length 7 is needed because the header contains zero bytes. It names 2000:0200 and 3 bytes
  // of data.
  f.put("IMG.BIN", std::string("\xFD\x00\x20\x00\x02\x03\x00", 7) + "xyz");
  int16_t handle = 0, status = -1;
  files.OpenCloseFile(0, name, 0, 0, handle, status);
  ASSERT_EQ(status, 0);
  uint16_t count = 8;
  // Operation 10 skips the header and loads to the address given in the call, not to the one
  // stored in the file. The 8 asked for shrink to the 3 that are there.
  files.TransferBlock(handle, 10, 0, 0x3000, 0x10, count, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 3);  // the data only, not the header
  EXPECT_EQ(f.mem().read8(pc::Far{0x3000, 0x10}), 'x');
  EXPECT_EQ(f.mem().read8(pc::Far{0x3000, 0x12}), 'z');
  EXPECT_EQ(f.mem().read8(pc::Far{0x3000, 0x13}), 0);
  files.OpenCloseFile(0, "", 0, 0, handle, status);
  EXPECT_EQ(status, 0);
}

TEST(CriticalErrorTrap, DeviceCodeIsReportedAndTheVectorPutBack) {
  FilePc f(FreshDirectory());
  pc::Machine& m = f.pc.m;
  const pc::Far before24 = m.vector(0x24);
  // A DOS whose drive fails with a device code: it asks int 24h and fails the call with 83.
  const struct {
    uint16_t code;
    int16_t status;
  } cases[] = {{0x0002, 2}, {0x000C, 12}, {0x0000, STATUS_WRITE_PROTECTED}};
  for (const auto& c : cases) {
    uint8_t answer = 0xFF;
    // Int 24h gets registers of its own, so its answer in AL can be kept before the call fails
    // with 83. That 83 must not reach the caller when a device code was caught.
    const pc::Far fakeDos = m.romRoutine([&](pc::Regs& r) {
      pc::Regs e;
      e.di = c.code;
      m.int86(0x24, e);
      answer = e.al();
      r.ax = 83;
      r.setCarry(true);
    });
    m.setVector(0x21, fakeDos);
    int16_t handle = 0, status = -1;
    f.dev.files().OpenCloseFile(0, std::string_view("A:X\0", 4), 0, 0, handle, status);
    EXPECT_EQ(status, c.status) << c.code;
    EXPECT_EQ(answer, 3);  // fail the call
    // The trap is in place only during the call and has to be removed on the failing path as well.
    EXPECT_EQ(m.vector(0x24), before24);
  }
  // The code is cleared after use: the next failure reports DOS's own code.
  const pc::Far plainFail = m.romRoutine([](pc::Regs& r) {
    r.ax = 5;
    r.setCarry(true);
  });
  m.setVector(0x21, plainFail);
  int16_t handle = 0, status = -1;
  f.dev.files().OpenCloseFile(0, std::string_view("X\0", 2), 0, 0, handle, status);
  EXPECT_EQ(status, STATUS_ACCESS_DENIED);
}

TEST(GetCommandTail, SkipsOneLeadingBlank) {
  FilePc f(FreshDirectory());
  pc::Regs r;
  r.setAh(0x51);
  f.pc.m.int86(0x21, r);
  // Function 51h returns the segment of the program's PSP in BX; the tail lies there as a length
  // byte at 80h and text from 81h.
  const uint16_t psp = r.bx;
  const std::string tail = "  dos";
  f.mem().write8(pc::Far{psp, 0x80}, uint8_t(tail.size()));
  for (size_t i = 0; i < tail.size(); ++i)
    f.mem().write8(pc::Far{psp, uint16_t(0x81 + i)}, uint8_t(tail[i]));
  // Filled with x to show that the whole buffer is overwritten: the 4 characters " dos" first,
  // then blanks to the end.
  std::string text(128, 'x');
  int16_t length = -1;
  f.dev.files().GetCommandTail(text, length);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(text.substr(0, 6), " dos  ");
  EXPECT_EQ(text.find('x'), std::string::npos);
}

TEST(PrinterWrite, ReadyOffLineOutOfPaper) {
  struct Case {
    pc::PrinterState state;
    int16_t sent;
    bool fault;
    uint8_t bit;
  };
  for (const Case c : {Case{pc::PrinterState::READY, 3, false, 0},
                       Case{pc::PrinterState::OFF_LINE, 0, true, PRINTER_NOT_SELECTED},
                       Case{pc::PrinterState::OUT_OF_PAPER, 0, true, PRINTER_OUT_OF_PAPER}}) {
    FilePc f(FreshDirectory());
    f.pc.bios().setPrinterState(c.state);
    int16_t sent = -1, status = -1;
    f.dev.files().PrinterWrite(1, "abc", sent, status);
    EXPECT_EQ(sent, c.sent) << int(c.state);
    if (c.fault) {
      // Only the bit for this cause is tested; the status may carry others beside it.
      EXPECT_NE(status & c.bit, 0) << int(c.state) << " status " << status;
    } else {
      EXPECT_EQ(status, 0);
    }
  }
  FilePc f(FreshDirectory());
  int16_t sent = -1, status = -1;
  f.dev.files().PrinterWrite(1, "", sent, status);
  // The OR is zero only if both are: empty text is no fault and sends nothing.
  EXPECT_EQ(sent | status, 0);
}

TEST(PrinterWrite, HostFailureIsAFault) {
  FilePc f(FreshDirectory());
  std::filesystem::create_directories(f.directory + "/lpt1.out");  // cannot be opened for writing
  int16_t sent = -1, status = -1;
  f.dev.files().PrinterWrite(1, "abc", sent, status);
  EXPECT_EQ(sent, 0);
  EXPECT_NE(status & PRINTER_IO_ERROR, 0) << status;
  EXPECT_EQ(status & PRINTER_TIME_OUT, 0) << status << ": a host fault is no time-out";
}

}  // namespace
}  // namespace devices_test
