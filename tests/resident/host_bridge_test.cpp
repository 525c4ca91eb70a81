// TALLYPOP resident over a host program that HOST runs under the bridge: the
// paste typed into the host program, and the program's output while the
// calculator is up kept in its pseudo-terminal and shown, all of it, after.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bridge/host_program.h"
#include "bridge/resident_socket.h"
#include "resident/resident_machine.h"
#include "support/host_wait.h"

namespace resident_test {
namespace {

using namespace std::chrono_literals;

struct HostUnderResident : ResidentMachine {
  explicit HostUnderResident(const std::string& option = "EMS") {
    setenv("SHELL", "/bin/sh", 1);
    bridge::RegisterHostProgram(pc.m);
    Boot(option);
  }
  support::HostRun Until(const std::string& text) {
    return support::RunUntil(pc, [&] { return Shows(text); });
  }
};

TEST(HostBridge, ThePasteIsTypedIntoTheHostProgram) {
  HostUnderResident r;
  r.Enter("HOST echo READY; read x; echo got:$x");
  ASSERT_TRUE(r.Until("READY").done) << r.Screen();
  r.HotKey();
  ASSERT_TRUE(r.CalculatorShown()) << r.Screen();
  r.Keys("6+7=");
  r.Click(12, 42);  // Paste
  EXPECT_FALSE(r.CalculatorShown());
  r.pc.type("\r");
  EXPECT_TRUE(r.Until("got:13").done) << r.Screen();
  EXPECT_TRUE(r.Until("C:\\>").done) << r.Screen();  // HOST ended: the prompt again
}

// A swap that fails over a host command started at the prompt after TALLYPOP:
// the command is abandoned with the resident copy, gets its hang-up, and the
// prompt comes back.
TEST(HostBridge, AFailedSwapAbandonsTheHostCommandWhichGetsItsHangUp) {
  HostUnderResident r("DISK");
  const std::string marker = r.drive.path().string() + "/hung-up";
  r.Enter("HOST trap 'echo >" + marker + "; exit 1' HUP; echo READY; while :; do sleep 0.05; done");
  ASSERT_TRUE(r.Until("READY").done) << r.Screen();
  {
    // One byte of the parked calculator changed in place.
    const int file = open((r.drive.path() / "C101").c_str(), O_WRONLY);
    ASSERT_GE(file, 0);
    ASSERT_EQ(pwrite(file, "?", 1, 100), 1);
    close(file);
  }
  r.HotKey();
  EXPECT_TRUE(r.Until("C:\\>").done) << r.Screen();
  EXPECT_TRUE(r.Shows("Error during swap with expanded memory or disk file.")) << r.Screen();
  EXPECT_TRUE(std::filesystem::exists(marker)) << "the command got no hang-up";
  EXPECT_EQ(r.pc.m.host().reportedFailure(), "");
  r.Enter("HOST echo AGAIN");
  EXPECT_TRUE(r.Until("AGAIN").done) << r.Screen();
}

// A host program gets the whole value shown, with E for D, as one paste:
// bracketed when the program asked for bracketed pastes.
TEST(HostBridge, TheWholeValueIsPastedAsTheHostProgramReadsIt) {
  struct Case {
    const char* keys;
    bool bracketed;
    const char* got;
  } const cases[] = {
      {"12345678x98765432=", false, "got:1.2193262210029E+15:"},
      {"1/3=", false, "got:.333333333333333:"},
      {"1/7000000=", true, "got:^[[200~1.42857142857143E-07^[[201~:"},
  };
  for (const Case& c : cases) {
    HostUnderResident r;
    {
      // cat -v shows the brackets a bracketed paste puts around the value.
      std::ofstream script(r.drive.path() / "paste.sh");
      script << (c.bracketed ? "printf '\\033[?2004h'\n" : "")
             << "echo READY\nIFS= read -r x\nprintf 'got:%s:\\n' \"$x\" | cat -v\n";
    }
    r.Enter("HOST sh " + (r.drive.path() / "paste.sh").string());
    ASSERT_TRUE(r.Until("READY").done) << r.Screen();
    r.HotKey();
    ASSERT_TRUE(r.CalculatorShown()) << r.Screen();
    r.Calculate(c.keys);
    r.Click(12, 42);  // Paste
    EXPECT_FALSE(r.CalculatorShown());
    r.pc.type("\r");
    EXPECT_TRUE(r.Until(c.got).done) << c.keys << "\n" << r.Screen();
    EXPECT_TRUE(r.Until("C:\\>").done) << r.Screen();
  }
}

TEST(HostBridge, OutputWhileTheCalculatorIsUpWaitsAndAllOfItArrives) {
  HostUnderResident r;
  const std::string fifo = r.drive.path().string() + "/go";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Far more than a pseudo-terminal holds: the command waits for the bridge.
  r.Enter("HOST read x <" + fifo + "; seq 20000; echo END; read y");
  support::RunUntil(
      r.pc, [] { return false; }, 200ms);
  r.HotKey();
  ASSERT_TRUE(r.CalculatorShown()) << r.Screen();
  {
    const int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "go\n", 3), 3);
    close(writer);
  }
  support::RunUntil(
      r.pc, [] { return false; }, 300ms);
  EXPECT_TRUE(r.CalculatorShown());
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(r.pc.text(row, 1, 5), "     ") << r.Screen();
  r.Esc();
  ASSERT_TRUE(r.Until("END").done) << r.Screen();
  // The last lines of the output, in order, under the calculator's old place too.
  for (int row = 1; row <= 23; ++row)
    EXPECT_EQ(r.pc.text(row, 1, 6), std::to_string(19977 + row) + " ") << r.Screen();
  EXPECT_EQ(r.pc.text(24, 1, 3), "END");
}

// The resident machine's socket, in the environment of what HOST starts: the
// real program started there asks the resident copy through it. The program is
// named through $TP: a command line holds 127 characters, and a deep build
// directory would cut the command short.
struct HostWithService : ResidentMachine {
  support::TempDir runtime;
  bridge::ResidentSocket service{runtime.path().c_str()};

  explicit HostWithService(bool boot = true) {
    setenv("SHELL", "/bin/sh", 1);
    setenv("TP", TALLYPOP_BINARY_DIR "/tallypop", 1);
    bridge::RegisterHostProgram(
        pc.m, {std::string(bridge::RESIDENT_SOCKET_ENV) + "=" + service.path()}, &service);
    if (boot) Boot("EMS");
  }
  support::HostRun Until(const std::string& text) {
    return support::RunUntil(pc, [&] { return Shows(text); });
  }
};

TEST(HostBridge, ASecondTallypopInsideIsRefusedThroughTheSocket) {
  HostWithService r;
  r.Enter("HOST $TP disk; echo status:$?; read x");
  ASSERT_TRUE(r.Until("status:").done) << r.Screen();
  EXPECT_TRUE(r.Shows("TALLYPOP Already Installed in Memory.")) << r.Screen();
  EXPECT_TRUE(r.Shows("Use <Right Shift> + <SpaceBar> Key Combination to Awaken.")) << r.Screen();
  EXPECT_TRUE(r.Shows("status:1")) << r.Screen();
  r.pc.type("\r");
  EXPECT_TRUE(r.Until("C:\\>").done) << r.Screen();
  r.HotKey();  // the resident copy is still there
  EXPECT_TRUE(r.CalculatorShown()) << r.Screen();
}

TEST(HostBridge, TheRemovalRequestTravelsThroughTheSocket) {
  HostWithService r;
  r.Enter("HOST $TP --remove; echo first:$?; $TP --remove; echo second:$?; read x");
  ASSERT_TRUE(r.Until("second:").done) << r.Screen();
  EXPECT_TRUE(r.Shows("TALLYPOP removed from memory.")) << r.Screen();
  EXPECT_TRUE(r.Shows("first:0")) << r.Screen();
  EXPECT_TRUE(r.Shows("TALLYPOP is not resident")) << r.Screen();
  EXPECT_TRUE(r.Shows("second:1")) << r.Screen();
  // Once removed, a copy to park inside is no second copy: it would run there.
  r.pc.type("\r");
  ASSERT_TRUE(r.Until("C:\\>").done) << r.Screen();
  r.HotKey();
  EXPECT_FALSE(r.CalculatorShown()) << r.Screen();
}

TEST(HostBridge, ATallypopToParkInsideInstallsItInTheMachineOnceItWasRemoved) {
  HostWithService r;
  r.Enter("HOST $TP --remove; $TP disk; echo status:$?; read x");
  ASSERT_TRUE(r.Until("status:").done) << r.Screen();
  EXPECT_TRUE(r.Shows("TALLYPOP is Loaded into Memory and is Going to Sleep.")) << r.Screen();
  EXPECT_TRUE(r.Shows("status:0")) << r.Screen();
  // Parked on this machine's drive, not in a machine of its own.
  EXPECT_TRUE(std::filesystem::exists(r.drive.path() / "C100"));
  r.HotKey();
  EXPECT_TRUE(r.CalculatorShown()) << r.Screen();
  r.Esc();
  r.pc.type("\r");
  EXPECT_TRUE(r.Until("C:\\>").done) << r.Screen();
}

// The machine `tallypop ems -- COMMAND` builds: the command is the first
// program, and TALLYPOP is started by it.
struct CommandUnderResident : HostWithService {
  explicit CommandUnderResident(const std::string& line) : HostWithService(false) {
    bridge::HostCommand command;
    command.argv = {"/bin/sh", "-c", line};
    command.env = {std::string(bridge::RESIDENT_SOCKET_ENV) + "=" + service.path()};
    command.resident = &service;
    command.firstProgram = "TALLYPOP";
    command.firstTail = " EMS";
    pc.m.dos().registerProgram("HOSTCMD", [command](pc::Process& process) {
      return bridge::RunHostCommand(process, command);
    });
    pc.m.dos().boot("HOSTCMD");
  }
};

TEST(HostBridge, RemOverTheCommandThatStartedTallypopRemovesItAndItCanBeInstalledAgain) {
  CommandUnderResident r("echo READY; read x; $TP ems; echo status:$?; read y");
  ASSERT_TRUE(r.Until("READY").done) << r.Screen();
  r.HotKey();
  ASSERT_TRUE(r.CalculatorShown()) << r.Screen();
  r.Click(11, 34);  // Rem
  EXPECT_FALSE(r.CalculatorShown()) << r.Screen();
  EXPECT_FALSE(r.Shows("Go to the DOS Command Line.")) << r.Screen();
  r.HotKey();
  EXPECT_FALSE(r.CalculatorShown()) << r.Screen();
  r.pc.type("\r");
  ASSERT_TRUE(r.Until("status:").done) << r.Screen();
  EXPECT_TRUE(r.Shows("TALLYPOP is Loaded into Memory and is Going to Sleep.")) << r.Screen();
  EXPECT_TRUE(r.Shows("status:0")) << r.Screen();
  r.HotKey();
  EXPECT_TRUE(r.CalculatorShown()) << r.Screen();
  r.Esc();
  r.pc.type("\r");
  const support::HostRun end = support::RunUntil(r.pc, [] { return false; });
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.exitCode, 0);
}

}  // namespace
}  // namespace resident_test
