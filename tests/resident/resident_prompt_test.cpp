// TALLYPOP resident under the command interpreter: installed as its first
// command, popped up over the prompt and over each of the machine's programs,
// which find their own state as they left it; the paste typed at the prompt;
// TPREMOVE taking it out of memory.

#include <gtest/gtest.h>

#include "resident/resident_machine.h"

namespace resident_test {
namespace {

TEST(ResidentPrompt, InstallsPopsUpPastesAndIsRemovedByTpremove) {
  ResidentMachine r;
  r.Boot("ems");
  EXPECT_TRUE(r.Shows("TALLYPOP is Loaded into Memory and is Going to Sleep.")) << r.Screen();
  EXPECT_TRUE(r.Shows("C:\\>"));
  r.HotKey();
  ASSERT_TRUE(r.CalculatorShown());
  r.Keys("6+7=");
  EXPECT_EQ(r.Display(), "                       13");
  r.Click(12, 42);  // Paste
  EXPECT_FALSE(r.CalculatorShown());
  EXPECT_NE(r.pc.rowText(r.pc.cursor().first).find("C:\\>13"), std::string::npos) << r.Screen();
  r.Keys(std::string(2, '\b'));  // the pasted value is an ordinary line: take it back
  r.Enter("TALLYPOP ems");
  EXPECT_TRUE(r.Shows("TALLYPOP Already Installed in Memory."));
  r.Enter("TPREMOVE");
  EXPECT_TRUE(r.Shows("TALLYPOP removed from memory."));
  r.HotKey();
  EXPECT_FALSE(r.CalculatorShown());
  r.Keys("\b");
  r.Enter("TPREMOVE");
  EXPECT_TRUE(r.Shows("TPREMOVE: TALLYPOP is not resident"));
  EXPECT_EQ(r.Enter("EXIT").stop, pc::RunStop::EXITED);
}

// A program of the machine gets the paste as the keyboard buffer takes it:
// fifteen keys, the long mantissa cut and the D exponent kept.
TEST(ResidentPrompt, TheCommandLineGetsTheFifteenKeysOfTheBuffer) {
  struct Case {
    const char* keys;
    const char* shown;
    const char* typed;
  } const cases[] = {
      {"12345678x98765432=", "      1.2193262210029D+15", "C:\\>1.21932622D+15"},
      {"1/3=", "         .333333333333333", "C:\\>.33333333333333"},
      {"1/7000000=", "     1.42857142857143D-07", "C:\\>1.42857142D-07"},
  };
  for (const Case& c : cases) {
    ResidentMachine r;
    r.Boot("ems");
    r.HotKey();
    ASSERT_TRUE(r.CalculatorShown()) << r.Screen();
    r.Calculate(c.keys);
    EXPECT_EQ(r.Display(), c.shown);
    r.Click(12, 42);  // Paste
    EXPECT_FALSE(r.CalculatorShown());
    const std::string line = r.pc.rowText(r.pc.cursor().first);
    EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1), c.typed) << r.Screen();
  }
}

}  // namespace
}  // namespace resident_test

namespace resident_test {
namespace {

// Pops up over a program, works the calculator, leaves it; the program goes
// on and, when it ends, reports on its own state.
void CalculateOver(ResidentMachine& r) {
  r.HotKey();
  ASSERT_TRUE(r.CalculatorShown()) << r.Screen();
  r.Click(7, 34);  // Clear twice: CLear all, whatever the last pop-up left
  r.Click(7, 34);
  r.Keys("9+1=");
  EXPECT_EQ(r.Display(), "                       10");
  r.Esc();
  EXPECT_FALSE(r.CalculatorShown());
}

TEST(ResidentOverPrograms, EachProgramFindsItsStateAsItLeftIt) {
  struct Case {
    const char* option;
    const char* command;
    const char* report;
  };
  for (const Case c : {Case{"EMS", "EMSHOLD", "EMSHOLD: pages intact"},
                       Case{"DISK", "EMSHOLD", "EMSHOLD: pages intact"},
                       Case{"EMS", "HOOKVEC", "HOOKVEC: vectors restored"},
                       Case{"DISK", "HOOKVEC", "HOOKVEC: vectors restored"},
                       Case{"EMS", "CLOCK", "ticks drawn"}, Case{"DOS", "CLOCK", "ticks drawn"}}) {
    SCOPED_TRACE(std::string(c.option) + " " + c.command);
    ResidentMachine r;
    r.Boot(c.option);
    r.Enter(c.command);
    CalculateOver(r);
    r.Keys("q");  // the program's own key: it checks and ends
    EXPECT_TRUE(r.Shows(c.report)) << r.Screen();
    CalculateOver(r);  // and again over the prompt
  }
}

TEST(ResidentOverPrograms, NothingShowsOverGraphicsAndTheSpaceNeverArrives) {
  ResidentMachine r;
  r.Boot("EMS");
  r.Enter("GFXDEMO");
  r.HotKey();
  EXPECT_EQ(r.pc.bda().byte(pc::bda::VIDEO_MODE), 0x13) << "still in graphics";
  r.pc.runTicks(10);
  EXPECT_EQ(r.pc.bda().byte(pc::bda::VIDEO_MODE), 0x13) << "GFXDEMO did not get the SpaceBar";
  r.Keys("q");
  EXPECT_TRUE(r.Shows("GFXDEMO: picture intact")) << r.Screen();
  CalculateOver(r);
}

// DOSBUSY sits inside DOS: in expanded memory the pop-up comes at the tenth
// busy tick with DOS calls refused; on disk it is given up with a beep.
TEST(ResidentOverPrograms, ABusyDosPopsUpInExpandedMemoryAndBeepsOnDisk) {
  for (const char* option : {"EMS", "DISK"}) {
    SCOPED_TRACE(option);
    ResidentMachine r;
    int beeps = 0;
    r.Boot(option);
    r.pc.m.pit().setSpeakerListener([&](bool on, uint32_t) { beeps += on; });
    r.pc.type("DOSBUSY 3\r");
    r.pc.runTicks(40);  // the command is read and DOSBUSY enters DOS
    r.pc.press(support::scan::RIGHT_SHIFT);
    r.pc.tap(support::scan::SPACE);
    r.pc.release(support::scan::RIGHT_SHIFT);
    r.pc.runTicks(9);  // nine busy ticks: still waiting, nothing drawn, no beep
    EXPECT_TRUE(r.Shows("Use <Right Shift> + <SpaceBar> Key Combination to Awaken.")) << r.Screen();
    EXPECT_EQ(beeps, 0);
    r.pc.runTicks(3);
    if (std::string(option) == "EMS") {
      r.pc.runUntilIdle();
      ASSERT_TRUE(r.CalculatorShown());
      r.Click(11, 34);  // Rem: refused while DOS is busy
      r.pc.runUntilIdle();
      EXPECT_TRUE(r.CalculatorShown());
      r.Esc();
    } else {
      EXPECT_FALSE(r.CalculatorShown());
      EXPECT_EQ(beeps, 1);
    }
    r.pc.runTicks(80);
    r.pc.runUntilIdle();
    EXPECT_TRUE(r.Shows("DOSBUSY: done")) << r.Screen();
    CalculateOver(r);
  }
}

}  // namespace
}  // namespace resident_test

namespace resident_test {
namespace {

TEST(ResidentPrompt, ExitWithTallypopAsleepEndsTheMachine) {
  for (const char* option : {"EMS", "DISK", "DOS"}) {
    SCOPED_TRACE(option);
    ResidentMachine r;
    r.Boot(option);
    r.HotKey();
    ASSERT_TRUE(r.CalculatorShown());
    r.Esc();
    const pc::RunResult end = r.Enter("EXIT");
    EXPECT_EQ(end.stop, pc::RunStop::EXITED);
    EXPECT_EQ(end.exitCode, 0);
  }
}

}  // namespace
}  // namespace resident_test

namespace resident_test {
namespace {

// TALLYPOP typed with the prompt on the last row: its messages on rows 1 and
// 2 stay there, the prompt comes below them and nothing scrolls them away.
TEST(ResidentPrompt, StartMessagesStayAboveThePromptFromTheLastRow) {
  struct Case {
    const char* what;
    const char* first;  // the machine's first command
    const char* message;
  };
  for (const Case c :
       {Case{"installed", "", "TALLYPOP is Loaded into Memory and is Going to Sleep."},
        Case{"a second copy", "TALLYPOP EMS", "TALLYPOP Already Installed in Memory."}}) {
    SCOPED_TRACE(c.what);
    ResidentMachine r;
    shell::BootCommandInterpreter(r.pc.m, c.first);
    r.pc.runUntilIdle();
    for (int i = 0; i < 10 && r.pc.cursor().first < 25; ++i) r.Enter("MEM");
    ASSERT_EQ(r.pc.cursor().first, 25) << r.Screen();
    r.Enter("TALLYPOP EMS");
    EXPECT_EQ(r.pc.rowText(1).substr(0, std::string(c.message).size()), c.message) << r.Screen();
    EXPECT_EQ(r.pc.rowText(2).substr(0, 57),
              "Use <Right Shift> + <SpaceBar> Key Combination to Awaken.");
    EXPECT_LE(r.pc.cursor().first, 5) << "the prompt just below the messages";
    EXPECT_NE(r.pc.rowText(r.pc.cursor().first).find("C:\\>"), std::string::npos);
  }
}

}  // namespace
}  // namespace resident_test
