// Taking the resident TALLYPOP out of memory: with the remove key over the
// program that started it, refused over a later program or a busy DOS, by the
// removal request of interrupt 66h; and a second copy that finds the first.

#include <gtest/gtest.h>

#include <filesystem>

#include "lifecycle/resident_fixture.h"
#include "pc/ems.h"

namespace lifecycle_test {
namespace {

constexpr const char* REFUSED = "Go to the DOS Command Line.  Try again later.";

// A later program that waits for a line, as a second command line would.
void WaitingProgram(ResidentPc& r) {
  r.Program("LATER", [](HostIo& io) { io.ReadLine(); });
}

TEST(ResidentRemoval, TheRemoveKeyOverItsHostGivesEverythingBack) {
  for (const char* option : {" EMS", " DISK", " DOS"}) {
    SCOPED_TRACE(option);
    ResidentPc r;
    const pc::Far timer = r.pc.m.vector(0x08), keyboard = r.pc.m.vector(0x09);
    const uint16_t freePages = r.pc.m.ems().freePages();
    std::string line;
    r.BootHost([&](HostIo& io) {
      io.Run("TALLYPOP", option);
      line = io.ReadLine();
    });
    ASSERT_NE(r.ResidentPsp(), 0);
    EXPECT_NE(r.pc.m.vector(0x09), keyboard);
    const bool disk = std::string(option) == " DISK";
    EXPECT_EQ(std::filesystem::exists(r.drive.path() / "C100"), disk);
    EXPECT_EQ(std::filesystem::exists(r.drive.path() / "C101"), disk);
    r.HotKey();
    ASSERT_TRUE(r.CalculatorShown());
    r.ClickRemove();
    EXPECT_FALSE(r.CalculatorShown());
    EXPECT_EQ(r.ResidentPsp(), 0);
    EXPECT_EQ(r.pc.m.vector(0x08), timer);
    EXPECT_EQ(r.pc.m.vector(0x09), keyboard);
    EXPECT_EQ(r.pc.m.ems().freePages(), freePages);
    EXPECT_FALSE(std::filesystem::exists(r.drive.path() / "C100"));
    EXPECT_FALSE(std::filesystem::exists(r.drive.path() / "C101"));
    // The hot key is an ordinary space now, and the host goes on.
    r.HotKey();
    EXPECT_FALSE(r.CalculatorShown());
    r.Type("ok\r");
    EXPECT_EQ(line, " ok");
  }
}

TEST(ResidentRemoval, IsRefusedOverALaterProgramAndTheCalculatorOpensAgain) {
  ResidentPc r;
  WaitingProgram(r);
  r.BootHost([&](HostIo& io) {
    io.Run("TALLYPOP", " EMS");
    io.Run("LATER", "");
    io.ReadLine();
  });
  r.HotKey();
  ASSERT_TRUE(r.CalculatorShown());
  r.pc.m.mouse().hostEvent(33, 10, pc::MOUSE_LEFT);
  r.pc.runTicks(2);
  r.pc.m.mouse().hostEvent(33, 10, 0);
  r.pc.runTicks(45);  // the closing animation, then the message
  EXPECT_EQ(r.pc.text(1, 1, 45), REFUSED);
  r.pc.runUntilIdle();
  EXPECT_TRUE(r.CalculatorShown()) << "the calculator opens again";
  EXPECT_NE(r.ResidentPsp(), 0);
  r.Esc();
  r.HotKey();
  EXPECT_TRUE(r.CalculatorShown()) << "still resident and working";
}

// A program that holds DOS busy: InDOS stays up while it waits, so the
// pop-up comes at the tenth busy tick with every DOS call refused.
TEST(ResidentRemoval, IsRefusedWhenThePopUpFoundDosBusy) {
  ResidentPc r;
  r.Program("BUSY", [](HostIo& io) {
    const pc::Far inDos = io.m.dos().inDosAddress();
    io.m.memory().write8(inDos, uint8_t(io.m.memory().read8(inDos) + 1));
    io.ReadLine();
    io.m.memory().write8(inDos, uint8_t(io.m.memory().read8(inDos) - 1));
  });
  r.BootHost([&](HostIo& io) {
    io.Run("TALLYPOP", " EMS");
    io.Run("BUSY", "");
  });
  r.HotKey();
  r.pc.runTicks(12);
  r.pc.runUntilIdle();
  ASSERT_TRUE(r.CalculatorShown());
  ASSERT_NE(r.app, nullptr);
  EXPECT_TRUE(r.app->calc().DosBusy);
  r.ClickRemove();
  r.pc.runUntilIdle();
  EXPECT_TRUE(r.CalculatorShown());
  EXPECT_NE(r.ResidentPsp(), 0);
}

TEST(ResidentRemoval, ASecondCopyIsRefusedAndLeavesNothingBehind) {
  ResidentPc r;
  uint16_t second = 0;
  r.BootHost([&](HostIo& io) {
    io.Run("TALLYPOP", " EMS");
    second = io.Run("TALLYPOP", " dos");
    io.ReadLine();
  });
  EXPECT_EQ(second, 0x0001) << "ended with a message, not resident";
  EXPECT_EQ(r.pc.text(1, 1, 37), "TALLYPOP Already Installed in Memory.");
  EXPECT_EQ(r.pc.text(2, 1, 57), "Use <Right Shift> + <SpaceBar> Key Combination to Awaken.");
  int copies = 0;
  for (const pc::MemoryBlock& block : r.pc.m.dos().memoryChain().blocks())
    if (block.owner == block.segment && r.pc.m.dos().process(block.owner) &&
        r.pc.m.dos().process(block.owner)->name == "TALLYPOP")
      ++copies;
  EXPECT_EQ(copies, 1);
  r.HotKey();
  EXPECT_TRUE(r.CalculatorShown()) << "the first copy still answers";
}

// The request of interrupt 66h from a program at the prompt.
TEST(ResidentRemoval, TheRemovalRequestEndsTheAskingProgramWithTheName) {
  for (const char* option : {" EMS", " DISK"}) {
    SCOPED_TRACE(option);
    ResidentPc r;
    bool returned = false;
    r.Program("ASK", [&](HostIo& io) {
      pc::Regs request;
      request.ax = request.bx = 0xFFFE;
      io.m.int86(0x66, request);
      returned = true;
    });
    uint16_t asked = 0xFFFF, again = 0xFFFF;
    std::string said;
    const uint16_t freePages = r.pc.m.ems().freePages();
    r.BootHost([&](HostIo& io) {
      io.Run("TALLYPOP", option);
      asked = io.Run("ASK", "");
      for (int row = 1; row <= 25; ++row) said += r.pc.rowText(row);
      EXPECT_EQ(r.pc.m.ems().freePages(), freePages) << "the pages are free again";
      EXPECT_FALSE(std::filesystem::exists(r.drive.path() / "C100"));
      EXPECT_FALSE(std::filesystem::exists(r.drive.path() / "C101"));
      again = io.Run("TALLYPOP", option);
      io.ReadLine();
    });
    EXPECT_FALSE(returned);
    EXPECT_EQ(asked, 0x0000);
    EXPECT_NE(said.find("TALLYPOP removed from memory."), std::string::npos) << said;
    EXPECT_EQ(again, 0x0300) << "a new copy installs: the query finds none";
    EXPECT_NE(r.ResidentPsp(), 0);
  }
}

}  // namespace
}  // namespace lifecycle_test
