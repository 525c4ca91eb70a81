// Console input on the BIOS, the idle interrupt while it waits, and the
// InDOS count during calls.
#include "dos_fixture.h"

namespace pc {
namespace {

class ConsoleTest : public DosTest {
 protected:
  std::vector<uint8_t> inDosAtIdle;
  void hookIdle() {
    m().setVector(0x28,
                  m().romRoutine([this](Regs&) { inDosAtIdle.push_back(dos().inDosCount()); }));
  }
  // A program that reads one line of up to 9 characters through 0Ah into `line`.
  RunResult readLineProgram(std::string& line) {
    return runProgram([&](Process&) {
      Regs r;
      r.ax = 0x0A00;
      r.ds = scratch;
      r.dx = 0;
      m().memory().write8(Far{scratch, 0}, 10);
      call(r);
      line = peek(2, m().memory().read8(Far{scratch, 1}));
      return 0;
    });
  }
};

TEST_F(ConsoleTest, InDosCountsCallsInProgressAtTheAddressOf34h) {
  const Regs r = call(0x3400);
  EXPECT_EQ((Far{r.es, r.bx}), dos().inDosAddress());
  EXPECT_EQ(dos().inDosCount(), 0);
  // Inside a call (here the disk service DOS enters) the count is one.
  std::vector<uint8_t> seen;
  m().setVector(0x13, m().romRoutine([&](Regs&) { seen.push_back(dos().inDosCount()); }));
  poke(0, "A.TXT");
  call(0x3C00, 0, 0, 0);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(dos().inDosCount(), 0);
  // A call that fails and one DOS does not know leave it at zero too.
  call(0x3E00, 99);
  EXPECT_EQ(call(0xFF00).ax, 1);
  EXPECT_EQ(dos().inDosCount(), 0);
}

TEST_F(ConsoleTest, WaitingForAKeyIssuesInt28WithInDosSet) {
  hookIdle();
  std::string line;
  const RunResult idle = readLineProgram(line);
  EXPECT_EQ(idle.stop, RunStop::IDLE);  // waiting for a key nobody queued
  ASSERT_FALSE(inDosAtIdle.empty());
  for (uint8_t count : inDosAtIdle) EXPECT_EQ(count, 1);
  // Backspace edits the line; keys past the room ring the bell; CR ends it.
  for (uint16_t key : {0x1E61, 0x3062, 0x0E08, 0x2E63}) keys.push_back(key);
  for (int i = 0; i < 10; ++i) keys.push_back(0x2064);
  keys.push_back(0x1C0D);
  const RunResult done = m().runUntilIdle();
  EXPECT_EQ(done.stop, RunStop::EXITED);
  EXPECT_EQ(line, "acddddddd");
  EXPECT_EQ(screen, "ab\b \bcddddddd\a\a\a\r");
  EXPECT_EQ(dos().inDosCount(), 0);
}

// What the line shows is what Backspace takes back: a control character shows as
// a caret and its letter (two cells), a tab as the blanks to the next stop.
TEST_F(ConsoleTest, BackspaceTakesBackTheCellsEachCharacterOfTheLineTook) {
  const std::string erase = "\b \b";
  auto times = [](const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
  };
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    std::string line;
    std::string screen;
  };
  const Case cases[] = {
      {"Ctrl+G, rubbed out with the letter before it",
       {0x1E61, 0x2207, 0x0E08, 0x0E08, 0x0E08, 0x1C0D},
       "",
       "a^G" + times(erase, 3) + "\r"},
      {"a tab from column 2",
       {0x1E61, 0x3062, 0x0F09, 0x0E08, 0x2E63, 0x1C0D},
       "abc",
       "ab      " + times(erase, 6) + "c\r"},
      {"a control character is kept in the line", {0x1E01, 0x1C0D}, "\x01", "^A\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    machine.reset();
    screen.clear();
    keys.assign(c.keys.begin(), c.keys.end());
    std::string line;
    const RunResult run = readLineProgram(line);
    EXPECT_EQ(run.stop, RunStop::EXITED);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(screen, c.screen);
  }
}

TEST_F(ConsoleTest, CharacterFunctions) {
  keys = {0x1E61, 0x4800, 0x3062, 0x1C0D};  // 'a', Up (extended), 'b', Enter
  std::vector<uint16_t> got;
  RunResult result = runProgram([&](Process&) {
    got.push_back(call(0x0100).al());  // with echo
    got.push_back(call(0x0800).al());  // extended: 0, then the scan code
    got.push_back(call(0x0800).al());
    got.push_back(call(0x0B00).al());  // a key waits
    got.push_back(call(0x0700).al());
    const Regs direct = call(0x0600, 0, 0, 0x00FF);
    got.push_back(direct.al());
    got.push_back(direct.zero());  // ZF set: the Enter was there
    const Regs none = call(0x0600, 0, 0, 0x00FF);
    got.push_back(none.zero());
    got.push_back(call(0x0B00).al());
    return 0;
  });
  // Each poll that finds nothing waits for input once: the test lets it go on.
  for (int waits = 0; result.stop == RunStop::IDLE; ++waits) {
    ASSERT_LT(waits, 2);
    result = m().runUntilIdle();
  }
  EXPECT_EQ(got, (std::vector<uint16_t>{'a', 0, 0x48, 0xFF, 'b', '\r', 0, 1, 0}));
  EXPECT_EQ(screen, "a");
}

TEST_F(ConsoleTest, OutputGoesThroughTheBiosTeletype) {
  poke(0x10, "one\ttwo$three");
  call(0x0900, 0, 0, 0x10);
  call(0x0200, 0, 0, '!');
  EXPECT_EQ(screen, "one     two!");
  // A text without its "$" stops at the end of the segment instead of running on.
  EXPECT_NO_THROW(call(0x0900, 0, 0, 0xFFF0));
}

TEST_F(ConsoleTest, ReadingHandleZeroReadsALineWithItsLineEnd) {
  keys = {0x1E61, 0x3062, 0x1C0D};
  std::string got;
  runProgram([&](Process&) {
    const Regs r = call(0x3F00, 0, 2, 0x20);
    got = peek(0x20, r.ax);
    const Regs rest = call(0x3F00, 0, 10, 0x20);
    got += "|" + peek(0x20, rest.ax);
    return 0;
  });
  EXPECT_EQ(got, "ab|\r\n");
  EXPECT_EQ(screen, "ab\r\n");
}

TEST_F(ConsoleTest, FlushThenReadDropsTypedAheadKeys) {
  keys = {0x1E61, 0x3062};
  hookIdle();
  const RunResult r = runProgram([&](Process&) {
    call(0x0C01);
    return 0;
  });
  EXPECT_EQ(r.stop, RunStop::IDLE);  // the flush's last look finds nothing and waits
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(m().runUntilIdle().stop, RunStop::IDLE);  // now the read waits
  keys.push_back(0x2E63);
  EXPECT_EQ(m().runUntilIdle().stop, RunStop::EXITED);
  EXPECT_EQ(screen, "c");
}

TEST_F(ConsoleTest, ChildStartsOutsideDosAndItsParentsCallCountsAgainAfter) {
  std::vector<uint8_t> counts;
  dos().registerProgram("CHILD", [&](Process&) {
    counts.push_back(dos().inDosCount());
    return 0;
  });
  runProgram([&](Process& self) {
    shrink(self);
    exec(self, "CHILD");
    counts.push_back(dos().inDosCount());
    return 0;
  });
  EXPECT_EQ(counts, (std::vector<uint8_t>{0, 0}));
}

}  // namespace
}  // namespace pc
