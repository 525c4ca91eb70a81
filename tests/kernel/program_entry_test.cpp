// The kernel's program entry: what it records about the machine before the
// application runs, and the refusal of DOS before 3.0.

#include <gtest/gtest.h>

#include "kernel/kernel_fixture.h"
#include "pc/mouse.h"

namespace kernel_test {
namespace {

// A simulated machine is set up, the kernel's program entry runs with a lambda as the application,
// and the kernel's records are checked afterwards. Whatever the entry should find, such as a DOS
// version, mouse handler or vector, has to be in place before Run. The lambda sees the machine
// while the program is alive, which suits DOS and driver queries; the records belong to the
// fixture's kernel and outlive the program.
TEST(ProgramEntry, DosBeforeThreeIsRefusedBeforeTheApplicationRuns) {
  KernelPc k([](pc::MachineConfig& c) { c.dosMajor = 2; });
  // The application would return 5, so the exit code 0 below cannot have come from it.
  const pc::RunResult end = k.Run([](kernel::KernelEntries&, uint16_t) { return 5; });
  ASSERT_EQ(end.stop, pc::RunStop::EXITED);
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_FALSE(k.started);
  const auto [row, col] = k.pc.cursor(0);
  EXPECT_EQ(k.pc.text(row, 1, 26), "DOS 3.00 or later required");
  EXPECT_EQ(col, 27) << "the bell moves no cursor";
  EXPECT_EQ(k.kernel.records().dosMajor, 2);
}

TEST(ProgramEntry, TheApplicationGetsItsDataSegmentAndExitCode) {
  KernelPc k;
  uint16_t dataSegment = 0, psp = 0;
  const pc::RunResult end = k.Run([&](kernel::KernelEntries&, uint16_t ds) {
    dataSegment = ds;
    // DOS function 62h returns the current program's PSP in BX, so it is asked while the program
    // runs.
    psp = k.Dos(0x6200).bx;
    return 3;
  });
  ASSERT_EQ(end.stop, pc::RunStop::EXITED);
  EXPECT_EQ(end.exitCode, 3);
  EXPECT_EQ(k.kernel.records().psp, psp);
  // The PSP takes 0x10 paragraphs (256 bytes), the kernel's own paragraphs follow, and the
  // application's data segment starts right after them.
  EXPECT_EQ(dataSegment, psp + 0x10 + kernel::KERNEL_PARAGRAPHS);
  EXPECT_GE(k.kernel.records().dosMajor, 3);
  EXPECT_TRUE(k.kernel.records().noRetrace) << "a VGA answers the EGA query";
}

TEST(ProgramEntry, TheMouseAndItsUserHandlerAreRecordedAndLeftInPlace) {
  KernelPc k;
  // A mouse driver reaches a user handler by far call, hence the far return.
  const pc::Far handler = k.pc.m.romRoutine([](pc::Regs&) {}, pc::NativeReturn::RETF);
  pc::Regs set;
  set.ax = 0x000C;
  set.cx = 0x0006;
  set.es = handler.seg;
  set.dx = handler.off;
  // Mouse function 0Ch installs the handler at ES:DX for the events in CX. It must happen before
  // Run, or the entry would have no earlier handler to record.
  k.pc.callInTask(0x33, set);
  k.Run([](kernel::KernelEntries&, uint16_t) { return 0; });
  EXPECT_TRUE(k.kernel.records().mousePresent);
  EXPECT_EQ(k.kernel.records().startMouseHandler.handler, handler);
  // The driver's reset before the exchange disables the handler's events;
  // the exchange and its undo leave the driver as the record says.
  const kernel::MouseHandlerRecord& record = k.kernel.records().startMouseHandler;
  EXPECT_EQ(k.pc.m.mouse().handler(), (pc::MouseHandler{record.handler, record.eventMask}));
}

TEST(ProgramEntry, NoMouseDriverMeansNoMouse) {
  KernelPc k([](pc::MachineConfig& c) { c.mouse = false; });
  k.Run([](kernel::KernelEntries&, uint16_t) { return 0; });
  EXPECT_FALSE(k.kernel.records().mousePresent);
}

// Expanded memory counts from version 3.2 on, through the device and its
// vector; the records then hold the page frame and the page counts.
TEST(ProgramEntry, ExpandedMemoryIsDetectedFromVersionThreePointTwo) {
  struct Case {
    uint16_t kib;
    uint8_t version;
    uint16_t freePages;
  };
  // A page is 16 KiB, so 256 KiB gives 16 pages. The version is BCD: 0x32 is 3.2 and just enough,
  // while 0x31 counts as no expanded memory although the machine has some.
  for (const Case& c : {Case{256, 0x40, 16}, Case{256, 0x32, 16}, Case{256, 0x31, 0},
                        Case{256, 0x30, 0}, Case{0, 0x40, 0}}) {
    SCOPED_TRACE(testing::Message() << c.kib << " KiB, version " << std::hex << int(c.version));
    KernelPc k([&](pc::MachineConfig& m) {
      m.emsKiB = c.kib;
      m.emsVersion = c.version;
    });
    uint16_t frame = 0;
    k.Run([&](kernel::KernelEntries&, uint16_t) {
      pc::Regs r;
      r.ax = 0x4100;
      // Function 41h returns the page frame segment in BX. Without expanded memory the interrupt
      // is not called and the expected frame is 0 anyway.
      if (c.kib != 0) k.pc.m.int86(0x67, r);
      frame = r.bx;
      return 0;
    });
    EXPECT_EQ(k.kernel.records().emsFreePages, c.freePages);
    EXPECT_EQ(k.kernel.records().emsTotalPages, c.freePages);
    EXPECT_EQ(k.kernel.records().emsFrameSegment, c.freePages ? frame : 0);
  }
}

TEST(ProgramEntry, TheStartVectorSetIsTheTableBeforeTheApplication) {
  KernelPc k;
  const pc::Far mark{0x1234, 0x5678};
  k.pc.m.setVector(0x60, mark);
  pc::Far seenLater{};
  k.Run([&](kernel::KernelEntries&, uint16_t) {
    // Changed only once the application runs, so the recorded table must still show the earlier
    // mark.
    k.pc.m.setVector(0x60, pc::Far{0x1111, 0x2222});
    seenLater = k.pc.m.vector(0x60);
    return 0;
  });
  const auto& table = k.kernel.records().startVectorSet.vectors;
  // A vector is four bytes, offset before segment, low byte first: vector 0x60 starts at byte
  // 0x180 with 0x78, 0x56, 0x34, 0x12.
  EXPECT_EQ(table[0x60 * 4] | table[0x60 * 4 + 1] << 8, 0x5678);
  EXPECT_EQ(table[0x60 * 4 + 2] | table[0x60 * 4 + 3] << 8, 0x1234);
  EXPECT_EQ(seenLater, (pc::Far{0x1111, 0x2222}));
}

}  // namespace
}  // namespace kernel_test
