// The machine's own programs run from the prompt: each one leaves the machine
// as it found it, and reports when something changed what it set up while it
// waited (here the test plays the program that interrupts it).
#include "pc/bios/bios_data_area.h"
#include "pc/dos/dos_date_time.h"
#include "pc/ems.h"
#include "shell_fixture.h"

namespace shell {
namespace {

class ProgramsTest : public ShellTest {
 protected:
  bool Shows(const std::string& text) { return Screen().find(text) != std::string::npos; }
  uint8_t VideoMode() { return pc->peek8(pc::Far{pc::BDA_SEGMENT, pc::bda::VIDEO_MODE}); }
  // A failed ASSERT in here leaves this helper but not the test that called it.
  void PressKey() {
    pc->type("x");
    ASSERT_EQ(pc->runUntilIdle().stop, pc::RunStop::IDLE);
  }
};

TEST_F(ProgramsTest, GfxDemoChecksItsPictureAndRestoresTheTextMode) {
  // Both rounds build a new machine, so nothing disturbed in one reaches the other.
  for (const bool disturb : {false, true}) {
    SCOPED_TRACE(disturb ? "a pixel changed while it waited" : "left alone");
    Build();
    BootToPrompt();
    Enter("GFXDEMO");
    ASSERT_EQ(VideoMode(), 0x13);
    if (disturb) {
      // Mode 13h has one byte for a pixel and 320 in a row, so offset 32,160 is column 160 of row
      // 100, the middle of the picture.
      const pc::Far pixel{0xA000, 320 * 100 + 160};
      // Inverting the byte is sure to change it; a fixed value could match the picture by chance.
      pc->memory().write8(pixel, uint8_t(~pc->peek8(pixel)));
    }
    PressKey();
    EXPECT_EQ(VideoMode(), 0x03);
    EXPECT_TRUE(Shows(disturb ? "GFXDEMO: 1 pixels were changed while it waited"
                              : "GFXDEMO: picture intact"))
        << Screen();
    EXPECT_EQ(CursorRow(), "C:\\>");
  }
  // The configuration is read when the machine is built, so a change needs another Build.
  config.adapter = pc::Adapter::CGA;
  Build();
  BootToPrompt();
  Enter("GFXDEMO");
  EXPECT_TRUE(Shows("GFXDEMO needs a VGA display"));
  EXPECT_EQ(CursorRow(), "C:\\>");
}

TEST_F(ProgramsTest, EmsHoldChecksItsPagesAndGivesThemBack) {
  for (const bool disturb : {false, true}) {
    SCOPED_TRACE(disturb ? "page 2 written while it waited" : "left alone");
    config.emsKiB = 256;
    Build();
    BootToPrompt();
    Enter("EMSHOLD");
    ASSERT_TRUE(Shows("EMSHOLD: 4 pages mapped at D000h; press a key")) << Screen();
    EXPECT_EQ(pc->m.ems().openHandles(), 1);
    // D800h lies 800h paragraphs, or 32 KB, above the frame at D000h. With pages of 16 KB that is
    // the start of page 2, counted from 0.
    if (disturb) pc->memory().write8(pc::Far{0xD800, 0x10}, 0x5A);
    PressKey();
    EXPECT_TRUE(Shows(disturb ? "EMSHOLD: page 2 changed (1 bytes)" : "EMSHOLD: pages intact"))
        << Screen();
    EXPECT_EQ(pc->m.ems().openHandles(), 0);
    // Closing the handle must also free its four pages, so both counts are checked.
    EXPECT_EQ(pc->m.ems().freePages(), pc->m.ems().totalPages());
  }
  config.emsKiB = 0;
  Build();
  BootToPrompt();
  Enter("EMSHOLD");
  EXPECT_TRUE(Shows("EMSHOLD: no expanded memory"));
}

TEST_F(ProgramsTest, HookVecCountsCallsAndRestoresOnlyVectorsStillItsOwn) {
  struct Case {
    bool disturb;
    bool ctrlC;  // the key that ends it: Ctrl+C ends it as any other
  };
  for (const auto [disturb, ctrlC] : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(std::string(disturb ? "1Ch hooked over it" : "left alone") +
                 (ctrlC ? ", ended by Ctrl+C" : ""));
    Build();
    std::array<pc::Far, 4> before{};
    const uint8_t vectors[] = {0x08, 0x09, 0x1C, 0x28};
    // Taken before the interpreter boots; after the program's end the vectors must be back at
    // these values.
    for (size_t i = 0; i < before.size(); ++i) before[i] = pc->m.vector(vectors[i]);
    BootToPrompt();
    Enter("HOOKVEC");
    ASSERT_TRUE(Shows("HOOKVEC: vectors 08h 09h 1Ch 28h hooked; press a key"));
    EXPECT_NE(pc->m.vector(0x08), before[0]);
    pc->runTicks(10);
    // Another program hooks 1Ch over it and chains on to it.
    int otherCalls = 0;
    const pc::Far hooked = pc->m.vector(0x1C);
    // Made in all rounds but put into the vector in the disturbed one. It calls HOOKVEC's handler,
    // so that handler must stay in memory for as long as this one is hooked.
    const pc::Far other = pc->m.romRoutine([this, hooked, &otherCalls](pc::Regs& r) {
      ++otherCalls;
      pc->m.callInterrupt(hooked, r);
    });
    if (disturb) pc->m.setVector(0x1C, other);
    if (ctrlC) {
      constexpr uint8_t CTRL = 0x1D, C = 0x2E;
      pc->press(CTRL);
      pc->tap(C);
      pc->release(CTRL);
      ASSERT_EQ(pc->runUntilIdle().stop, pc::RunStop::IDLE);
    } else {
      PressKey();
    }
    const std::string screen = Screen();
    // After ten ticks or a few more the count has two digits starting with 1, so the test does not
    // depend on the exact number.
    EXPECT_NE(screen.find("HOOKVEC: calls  08h 1"), std::string::npos) << screen;
    for (size_t i = 0; i < before.size(); ++i) {
      SCOPED_TRACE(int(vectors[i]));
      // Putting the old 1Ch back would cut the other program out of the chain, so that vector
      // keeps the newcomer while the other three are restored.
      EXPECT_EQ(pc->m.vector(vectors[i]), disturb && vectors[i] == 0x1C ? other : before[i]);
    }
    EXPECT_EQ(screen.find("vector 1Ch was changed by another program; left as it is") !=
                  std::string::npos,
              disturb);
    EXPECT_EQ(screen.find("HOOKVEC: vectors restored") != std::string::npos, !disturb);
    if (disturb) {
      // It stayed resident, so the chain through its hook still works.
      EXPECT_NE(screen.find("HOOKVEC: staying resident"), std::string::npos);
      EXPECT_EQ(pc->runTicks(5).stop, pc::RunStop::TICKS);
      EXPECT_GE(otherCalls, 5);
      Enter("MEM");
      EXPECT_TRUE(Shows("HOOKVEC        864")) << Screen();  // its code and environment
    }
  }
}

TEST_F(ProgramsTest, DosBusySitsInsideDosThenCleansUp) {
  Build();
  const pc::Far disk = pc->m.vector(0x13);
  BootToPrompt();
  // Typed without Enter, which would run on until the program had ended and the prompt was waiting
  // again.
  pc->type("DOSBUSY 2\r");
  pc->runTicks(10);
  EXPECT_TRUE(Shows("DOSBUSY: inside DOS for 2 seconds"));
  EXPECT_FALSE(Shows("done"));
  EXPECT_EQ(pc->m.dos().inDosCount(), 1) << "inside the create call";
  const uint64_t started = pc->m.ticks();
  ASSERT_EQ(pc->runUntilIdle().stop, pc::RunStop::IDLE);
  EXPECT_TRUE(Shows("DOSBUSY: done, DOS was busy for 2 seconds")) << Screen();
  // Two seconds at about 18.2 ticks each are 36 ticks; up to 10 of them had passed before the
  // count began.
  EXPECT_GE(pc->m.ticks() - started, 36u - 10u);
  EXPECT_EQ(pc->m.vector(0x13), disk);
  EXPECT_FALSE(std::filesystem::exists(drive.path() / "DOSBUSY.$$$"));
  EXPECT_EQ(pc->m.dos().inDosCount(), 1) << "the interpreter waits in DOS for its next line";

  // Int 13h hooked over it while it waits, by a program that chains on.
  Build();
  BootToPrompt();
  pc->type("DOSBUSY 1\r");
  pc->runTicks(5);
  const pc::Far busyHook = pc->m.vector(0x13);
  // The new handler calls DOSBUSY's, so DOSBUSY can neither restore the vector nor give up its
  // memory.
  pc->m.setVector(
      0x13, pc->m.romRoutine([this, busyHook](pc::Regs& r) { pc->m.callInterrupt(busyHook, r); }));
  ASSERT_EQ(pc->runUntilIdle().stop, pc::RunStop::IDLE);
  EXPECT_TRUE(Shows("int 13h was changed by another program; staying resident")) << Screen();
  WriteFile("ANY.TXT", "disk still works");
  Enter("TYPE ANY.TXT");
  EXPECT_TRUE(Shows("disk still works"));

  config.driveCWriteProtected = true;
  Build();
  BootToPrompt();
  Enter("DOSBUSY 1");
  EXPECT_TRUE(Shows("DOSBUSY: cannot create DOSBUSY.$$$")) << Screen();
  // The address saved from the first machine serves for this one too, as the disk handler has the
  // same place in both.
  EXPECT_EQ(pc->m.vector(0x13), disk);
}

TEST_F(ProgramsTest, ClockDrawsEveryTickAndNoticesItsDrawingChanged) {
  Build();
  // A clock that stands still makes the time drawn on the screen predictable.
  pc->m.dos().setFixedDateTime(pc::DosDateTime{2026, 12, 20, 12, 34, 56, 0});
  BootToPrompt();
  Enter("CLOCK 2");
  EXPECT_TRUE(Shows("CLOCK: 36 ticks drawn")) << Screen();
  // Eight characters from column 63 of the top row; attribute 1Fh is bright white on blue.
  EXPECT_EQ(pc->text(1, 63, 8), "12:34:56");
  EXPECT_EQ(pc->cell(1, 63).attr, 0x1F);
  EXPECT_EQ(CursorRow(), "C:\\>") << "the cursor is back where the prompt wants it";

  // Until a key, with its corner overwritten once meanwhile.
  Enter("CLOCK");
  pc->runTicks(5);
  // Five more ticks follow, yet one change is reported: the clock draws over the star at its next
  // tick, and later ticks find the drawing whole.
  pc->memory().write8(pc->cellAddress(1, 63), '*');
  pc->runTicks(5);
  PressKey();
  EXPECT_TRUE(Shows("CLOCK: its drawing was changed 1 times")) << Screen();

  // Zero is just below the range and must be refused, not taken as running until a key.
  Enter("CLOCK 0");
  EXPECT_TRUE(Shows("CLOCK: the time to run is 1 to 3600 seconds"));
}

}  // namespace
}  // namespace shell
