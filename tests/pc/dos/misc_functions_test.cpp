// Version, vectors, PSP and DTA, drive and directory, date and time, and
// DOS on the machine's own BIOS.
#include "dos_fixture.h"

namespace pc {
namespace {

using MiscTest = DosTest;

// The version comes back with the major number in AL and the minor in AH, both binary: 3.30 is 03h
// with 1Eh (30) above it, and 2.11 is 02h with 0Bh.
TEST_F(MiscTest, VersionIsAMachineSetting) {
  EXPECT_EQ(call(0x3000).ax, 0x1E03);  // 3.30
  machine.reset();
  config.dosMajor = 2;
  config.dosMinor = 11;
  EXPECT_EQ(call(0x3000).ax, 0x0B02);
}

TEST_F(MiscTest, VectorsPspAndDtaRoundTrip) {
  call(0x2560, 0, 0, 0x1234);  // DS = scratch
  const Regs v = call(0x3560);
  EXPECT_EQ((Far{v.es, v.bx}), (Far{scratch, 0x1234}));
  EXPECT_EQ(m().vector(0x60), (Far{scratch, 0x1234}));
  // Function 50h changes which process DOS takes as current, so the real PSP is kept here and put
  // back before the DTA calls.
  const uint16_t own = call(0x5100).bx;
  call(0x5000, 0x4321);
  EXPECT_EQ(call(0x6200).bx, 0x4321);
  call(0x5000, own);
  call(0x1A00, 0, 0, 0x0040);
  const Regs dta = call(0x2F00);
  EXPECT_EQ((Far{dta.es, dta.bx}), (Far{scratch, 0x40}));
}

TEST_F(MiscTest, DriveCIsCurrentWithTheRootAsItsDirectory) {
  EXPECT_EQ(call(0x1900).al(), 2);
  // The filler makes the check meaningful: the root is an empty string, so a terminator has to
  // replace the 'j'.
  poke(0x10, "junk");
  Regs r;
  r.ax = 0x4700;
  r.dx = 0;
  r.ds = scratch;
  r.si = 0x10;
  EXPECT_FALSE(call(r).carry());
  EXPECT_EQ(peek(0x10, 1), std::string(1, '\0'));
  r.dx = 1;  // A:
  EXPECT_EQ(call(r).ax, 15);
}

TEST_F(MiscTest, DateAndTimeCanBeFixed) {
  dos().setFixedDateTime(DosDateTime{2024, 2, 29, 13, 45, 30, 7});
  const Regs date = call(0x2A00);
  EXPECT_EQ(date.cx, 2024);
  // DH is the month and DL the day, 02h and 1Dh (29); the time packs 13:45 and 30.07 seconds
  // likewise.
  EXPECT_EQ(date.dx, 0x021D);
  EXPECT_EQ(date.al(), 4);  // a Thursday
  const Regs time = call(0x2C00);
  EXPECT_EQ(time.cx, 0x0D2D);
  EXPECT_EQ(time.dx, 0x1E07);
  dos().setFixedDateTime(std::nullopt);
  const Regs host = call(0x2A00);
  EXPECT_GE(host.cx, 2024);
  EXPECT_LE(host.al(), 6);
}

TEST(DosOnTheBios, KeysFromTheKeyboardControllerReachFunction01) {
  Machine m;
  uint8_t got = 0;
  m.dos().registerProgram("READ", [&](Process&) {
    Regs r;
    r.ax = 0x0100;
    m.int86(0x21, r);
    got = r.al();
    return 0;
  });
  // The program blocks in function 01h with no key waiting, which is why the first run stops as
  // idle and the second can finish.
  m.dos().boot("READ");
  EXPECT_EQ(m.runUntilIdle().stop, RunStop::IDLE);
  m.keyboard().queue(0x1E);  // A down and up
  m.keyboard().queue(0x9E);
  EXPECT_EQ(m.runUntilIdle().stop, RunStop::EXITED);
  EXPECT_EQ(got, 'a');
  EXPECT_EQ(m.memory().read8(0xB8000), 'a');  // echoed by the BIOS teletype
}

}  // namespace
}  // namespace pc
