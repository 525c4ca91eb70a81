// The command interpreter on a machine in virtual time: lines typed at its
// prompt, built-in commands, programs run by name with their tails, the
// interpreter started by another interpreter and with a command of its own.
#include <sys/stat.h>

#include "shell_fixture.h"

namespace shell {
namespace {

// Not zero, so that a test can tell this code from the 0 of a plain end.
constexpr uint8_t TAIL_PROGRAM_EXIT = 7;

class InterpreterTest : public ShellTest {
 protected:
  // Hides the fixture's Build, which isn't virtual, and adds the test programs to the machine it
  // has just made. They belong to that machine, so a new build has to register them again.
  void Build() {
    ShellTest::Build();
    // Shows its command tail between brackets, as DOS handed it over.
    pc->m.dos().registerProgram("SHOWTAIL", [](pc::Process& process) {
      ProgramIo io(*process.machine, process.psp, 0x100, 0x100);
      std::string tail;
      // DOS leaves the tail in the program segment prefix: its length at 80h, the text from 81h.
      // The blank after the program's name belongs to it, so "showtail one" gives "[ one]".
      const uint8_t length = io.memory().read8(pc::Far{process.psp, 0x80});
      for (uint8_t i = 0; i < length; ++i)
        tail.push_back(char(io.memory().read8(pc::Far{process.psp, uint16_t(0x81 + i)})));
      io.printLine("[" + tail + "]");
      return TAIL_PROGRAM_EXIT;
    });
    // Stays resident with 100h paragraphs.
    pc->m.dos().registerProgram("STAYRES", [](pc::Process& process) {
      ProgramIo io(*process.machine, process.psp, 0x100, 0x100);
      io.printLine("staying");
      // Function 31h ends the program and keeps DX paragraphs: 100h of 16 bytes are 4,096 bytes.
      io.dos(0x3100, 0, 0, 0x100);
      return 0;
    });
    // Stays resident with all the memory it was given.
    pc->m.dos().registerProgram("HOG", [](pc::Process& process) {
      ProgramIo io(*process.machine, process.psp, 0x100, 0x100);
      io.dos(0x3100, 0, 0, 0xFFFF);
      return 0;
    });
    // Waits for a character through DOS, then says so.
    pc->m.dos().registerProgram("WAITKEY", [](pc::Process& process) {
      ProgramIo io(*process.machine, process.psp, 0x100, 0x100);
      // Function 01h also looks for Ctrl+C, so the line below is reached by an ordinary key and
      // not by a break.
      io.dos(0x0100);
      io.printLine("got a key");
      return 0;
    });
  }
  // The fixture's own version would call the fixture's Build and leave out the programs above.
  // Building first, from here, avoids that; a machine that already exists is kept.
  void BootToPrompt(std::string_view firstCommand = "") {
    if (!pc) Build();
    ShellTest::BootToPrompt(firstCommand);
  }
};

TEST_F(InterpreterTest, SessionOfMemDirProgramUnknownNameAndExit) {
  Build();
  // Exactly 12 characters, which DIR must show both as the file's size and as the total.
  WriteFile("NOTES.TXT", "twelve bytes");
  BootToPrompt();
  EXPECT_EQ(Rows(), std::vector<std::string>{"C:\\>"});

  Enter("mem");
  const std::string mem = Screen();
  EXPECT_NE(mem.find("bytes free conventional memory"), std::string::npos) << mem;
  EXPECT_NE(mem.find("bytes in the largest free block"), std::string::npos) << mem;
  // The interpreter keeps 2,048 bytes and its environment; the rest is free.
  EXPECT_NE(mem.find("COMMAND       2"), std::string::npos) << mem;
  EXPECT_EQ(CursorRow(), "C:\\>");

  Enter("DIR");
  const std::string dir = Screen();
  EXPECT_NE(dir.find("NOTES    TXT        12"), std::string::npos) << dir;
  EXPECT_NE(dir.find("        1 File(s)          12 bytes"), std::string::npos) << dir;

  Enter("showtail one  Two/x");
  EXPECT_NE(Screen().find("[ one  Two/x]"), std::string::npos) << Screen();

  Enter("NOSUCH 1 2");
  // The screen ends with the message, a blank row and the new prompt, so the message is third from
  // the end.
  EXPECT_EQ(Rows().at(Rows().size() - 3), "Bad command or file name");
  EXPECT_EQ(CursorRow(), "C:\\>");

  const pc::RunResult ended = Enter("exit");
  EXPECT_EQ(ended.stop, pc::RunStop::EXITED);
  // The 7 that SHOWTAIL returned earlier is not carried over into the interpreter's own end.
  EXPECT_EQ(ended.exitCode, 0);
}

TEST_F(InterpreterTest, BuiltInCommandsPrintWhatTheySay) {
  // 1Ah is the end-of-text mark, where TYPE stops. The escape takes in all hex digits that follow
  // it; the n ends it here, while a text starting with a to f would be swallowed.
  WriteFile("PAGE.TXT", "line one\r\nline two\r\n\x1Anot shown");
  // Opening a FIFO to read normally blocks until a writer comes, so TYPE has to refuse it or the
  // test would hang.
  ASSERT_EQ(mkfifo((drive.path() / "PIPE").c_str(), 0600), 0);
  BootToPrompt();
  struct Case {
    const char* line;
    std::vector<std::string> shown;  // the rows between the command and the next prompt
  };
  const Case cases[] = {
      {"VER", {"DOS Version 3.30"}},
      {"echo Hello,  world", {"Hello,  world"}},
      {"ECHO", {"ECHO is on"}},
      {"type page.txt", {"line one", "line two"}},
      {"TYPE C:\\PAGE.TXT", {"line one", "line two"}},
      {"TYPE MISSING.TXT", {"File not found"}},
      {"TYPE", {"Required parameter missing"}},
      {"TYPE NUL", {}},
      {"TYPE PIPE", {"Access denied"}},
      {"A:", {"Invalid drive specification"}},
      {"DIR *.XYZ",
       {" Volume in drive C has no label", " Directory of  C:\\", "", "File not found"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A cleared screen makes the comparison below cover everything the command printed, blank rows
    // included.
    Enter("CLS");
    ASSERT_EQ(Rows(), std::vector<std::string>{"C:\\>"});
    Enter(c.line);
    // The typed line, the output, a blank row, the prompt: TYPE NUL, which prints nothing, leaves
    // three rows.
    std::vector<std::string> expected{std::string("C:\\>") + c.line};
    expected.insert(expected.end(), c.shown.begin(), c.shown.end());
    expected.push_back("");
    expected.push_back("C:\\>");
    EXPECT_EQ(Rows(), expected);
  }
  // A blank line gives a new prompt straight below.
  Enter("CLS");
  Enter("   ");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"C:\\>", "C:\\>"}));
}

TEST_F(InterpreterTest, OneCommandFromTheTailThenEndOrPrompt) {
  Build();
  // Booted directly, because BootToPrompt expects a machine that waits for input, and with /C this
  // one ends.
  pc->m.dos().boot("COMMAND", " /C SHOWTAIL a b");
  const pc::RunResult ended = pc->runUntilIdle();
  EXPECT_EQ(ended.stop, pc::RunStop::EXITED);
  EXPECT_EQ(ended.exitCode, TAIL_PROGRAM_EXIT) << "the command's exit code, from 4Dh";
  EXPECT_NE(Screen().find("[ a b]"), std::string::npos);

  // BootToPrompt builds a machine when there is none, so the ended one has to go first.
  pc.reset();
  BootToPrompt("ECHO first");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"first", "", "C:\\>"}));
}

TEST_F(InterpreterTest, InterpreterStartedByTheInterpreterEndsIntoIt) {
  BootToPrompt();
  Enter("COMMAND");
  EXPECT_EQ(CursorRow(), "C:\\>");
  EXPECT_EQ(Enter("EXIT").stop, pc::RunStop::IDLE) << "the outer interpreter goes on";
  Enter("COMMAND /C ECHO inner");
  EXPECT_NE(Screen().find("inner"), std::string::npos);
  // The inner interpreter ended by itself after its one command. Were it still there, the EXIT
  // below would lead back to the outer one and stop with IDLE.
  EXPECT_EQ(Enter("VER").stop, pc::RunStop::IDLE);
  EXPECT_NE(Screen().find("DOS Version"), std::string::npos);
  EXPECT_EQ(Enter("EXIT").stop, pc::RunStop::EXITED);
}

TEST_F(InterpreterTest, CtrlCAtThePromptStartsAgainAndInAProgramEndsOnlyIt) {
  BootToPrompt();
  pc->type("abc");
  pc->chord(support::scan::CTRL, 0x2E);  // C
  EXPECT_EQ(pc->runUntilIdle().stop, pc::RunStop::IDLE);
  // The broken-off line stays on the screen and is not run.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"C:\\>abc^C", "C:\\>"}));
  Enter("ECHO still here");
  EXPECT_NE(Screen().find("still here"), std::string::npos);

  Enter("WAITKEY");
  pc->chord(support::scan::CTRL, 0x2E);
  EXPECT_EQ(pc->runUntilIdle().stop, pc::RunStop::IDLE);
  EXPECT_EQ(Screen().find("got a key"), std::string::npos);
  EXPECT_EQ(CursorRow(), "C:\\>");
  // EXIT still has an interpreter to end, so the break took WAITKEY alone.
  EXPECT_EQ(Enter("EXIT").stop, pc::RunStop::EXITED);
}

TEST_F(InterpreterTest, MemListsAResidentProgramWithItsSize) {
  BootToPrompt();
  Enter("CLS");
  Enter("MEM");
  const std::string before = Screen();
  Enter("STAYRES");
  Enter("CLS");
  Enter("MEM");
  const std::string after = Screen();
  // 100h paragraphs kept, and the environment block DOS gave it.
  EXPECT_NE(after.find("STAYRES       4"), std::string::npos) << after;
  EXPECT_EQ(before.find("STAYRES"), std::string::npos);
  // Reads the number in the ten columns below the typed MEM; stoul skips the leading blanks. The
  // screen must have been cleared before, so that the first "MEM" at a row's end is the command
  // itself.
  const auto freeBytes = [](const std::string& screen) {
    return std::stoul(screen.substr(screen.find("MEM\n") + 4, 10));
  };
  EXPECT_GT(freeBytes(before), 600000u);
  // The program's 1000h bytes are gone, and at most 100h more for its environment and the block
  // headers.
  EXPECT_GE(freeBytes(before) - freeBytes(after), 0x1000u);
  EXPECT_LE(freeBytes(before) - freeBytes(after), 0x1100u);
}

TEST_F(InterpreterTest, ProgramThatFindsNoMemoryIsRefusedAndBuiltInsGoOn) {
  BootToPrompt();
  Enter("HOG");
  Enter("CLS");
  Enter("SHOWTAIL x");
  // Row 0 holds the typed command, row 1 its answer.
  EXPECT_EQ(Rows().at(1), "Program too big to fit in memory");
  Enter("CLS");
  Enter("MEM");
  EXPECT_NE(Screen().find("         0 bytes in the largest free block"), std::string::npos)
      << Screen();
}

TEST_F(InterpreterTest, MemOnADamagedChainSaysSoAndTheInterpreterGoesOn) {
  BootToPrompt();
  const std::vector<pc::MemoryBlock> blocks = pc->m.dos().memoryChain().blocks();
  ASSERT_FALSE(blocks.empty());
  // A block's header is the paragraph just below it, and its first byte is M, or Z for the last
  // block. X is neither, so the walk along the chain fails at its last link.
  pc->memory().write8(pc::Far{uint16_t(blocks.back().segment - 1), 0}, 'X');
  Enter("CLS");
  Enter("MEM");
  EXPECT_EQ(Rows().at(1), "Memory allocation error");
  Enter("ECHO on");
  EXPECT_NE(Screen().find("on\n"), std::string::npos);
}

TEST_F(InterpreterTest, PromptWaitsInDosIdleAndAProgramGetsTheLargestBlock) {
  Build();
  uint16_t childParagraphs = 0;
  pc->m.dos().registerProgram("BLOCK", [&childParagraphs](pc::Process& process) {
    // Offset 02h of the prefix holds the segment just past the program's memory; less the prefix's
    // own segment, that is the size in paragraphs.
    const uint16_t top = process.machine->memory().read16(pc::Far{process.psp, 0x02});
    childParagraphs = uint16_t(top - process.psp);
    return 0;
  });
  BootToPrompt();
  // While the prompt waits, DOS's idle interrupt runs, with InDOS raised.
  int idleCalls = 0;
  const pc::Far idle = pc->m.vector(0x28);
  // Counts the call and passes it on to the handler that was there, so the machine idles as
  // before.
  pc->m.setVector(0x28, pc->m.romRoutine([this, idle, &idleCalls](pc::Regs& r) {
    ++idleCalls;
    EXPECT_EQ(pc->m.dos().inDosCount(), 1);
    pc->m.callInterrupt(idle, r);
  }));
  pc->runTicks(10);
  EXPECT_GE(idleCalls, 10);
  Enter("BLOCK");
  // All of conventional memory but DOS, the interpreter and two environments.
  EXPECT_GT(childParagraphs, 0x9E00);
}

}  // namespace
}  // namespace shell
