// DOS while popped up: the call filter's refusals and their codes, the
// ImageHeap, calls passed on to the application's own DOS with a critical
// error turned into a failure, and the Ctrl-Break handler that only beeps.

#include <gtest/gtest.h>

#include <cstring>
#include <span>

#include "kernel/image_heap.h"
#include "kernel/popup_services.h"
#include "kernel/refused_calls.h"
#include "kernel/resident_fixture.h"

namespace kernel_test {
namespace {

// Checks what a program gets from INT 21h while popped up: the code for each refused function,
// memory served from the ImageHeap, and calls handed on to the DOS vector saved in filterTarget.
// The filter tests route vectors 21h and 24h through ROM routines into the kernel's handlers and
// set the activation flags by hand to choose the mode. The last test puts the Ctrl-Break handler
// behind 1Bh and uses real key strokes.
TEST(RefusedCallCode, FollowsTheTable) {
  struct Case {
    uint8_t function, code;
  };
  // Codes 02h to 12h are DOS's own error numbers, such as 05h, access denied, for open and 08h,
  // not enough memory, for allocate. The last rows show 01h as the answer for unlike functions,
  // even FFh.
  for (const Case c :
       {Case{0x0F, 0xFF}, Case{0x36, 0xFF}, Case{0x19, 0x00}, Case{0x59, 0x00}, Case{0x4E, 0x02},
        Case{0x3B, 0x03}, Case{0x45, 0x04}, Case{0x3D, 0x05}, Case{0x40, 0x05}, Case{0x3E, 0x06},
        Case{0x57, 0x06}, Case{0x2A, 0x07}, Case{0x48, 0x08}, Case{0x4B, 0x08}, Case{0x49, 0x09},
        Case{0x1B, 0x0F}, Case{0x47, 0x0F}, Case{0x4F, 0x12}, Case{0x00, 0x01}, Case{0x09, 0x01},
        Case{0x62, 0x01}, Case{0x63, 0x01}, Case{0xFF, 0x01}})
    EXPECT_EQ(kernel::RefusedCallCode(c.function), c.code) << std::hex << int(c.function);
}

// The heap starts with its top at 8000h and 300h paragraphs free. Taking 100h gives 8000h - 100h =
// 7F00h, then 180h gives 7D80h, which leaves 80h.
TEST(ImageHeap, HandsOutDownwardFromTheTopAndFreesEverything) {
  kernel::ImageHeap heap{0x8000, 0x300, 0};
  pc::Regs a;
  a.bx = 0x100;
  kernel::HeapAllocate(heap, a);
  EXPECT_FALSE(a.carry());
  EXPECT_EQ(a.ax, 0x7F00);
  pc::Regs b;
  b.bx = 0x180;
  kernel::HeapAllocate(heap, b);
  EXPECT_EQ(b.ax, 0x7D80);
  pc::Regs tooMuch;
  // One paragraph more than is left fails the way DOS function 48h does: carry set, AX 8, and the
  // largest possible size in BX.
  tooMuch.bx = 0x81;
  kernel::HeapAllocate(heap, tooMuch);
  EXPECT_TRUE(tooMuch.carry());
  EXPECT_EQ(tooMuch.ax, 8);
  EXPECT_EQ(tooMuch.bx, 0x80);
  pc::Regs exact;
  // A request for exactly the rest must succeed and bring the free count to zero.
  exact.bx = 0x80;
  kernel::HeapAllocate(heap, exact);
  EXPECT_FALSE(exact.carry());
  pc::Regs release;
  release.es = 0x7F00;  // whatever block it names
  kernel::HeapFree(heap, release);
  EXPECT_FALSE(release.carry());
  EXPECT_EQ(heap.freeParagraphs, 0x300);
  EXPECT_EQ(heap.allocatedParagraphs, 0);
}

class Filter : public ::testing::Test {
 protected:
  void SetUp() override {
    kernel::ResidentData& d = r.data();
    // The vector has to be read before the filter replaces it; read afterwards it would name the
    // filter itself, and a passed call would come straight back.
    d.filterTarget = r.pc.m.vector(0x21);
    d.heap = kernel::ImageHeap{0x7000, 0x40, 0};
    r.pc.m.setVector(0x21, r.pc.m.romRoutine([this](pc::Regs& regs) {
      kernel::KernelCore c = r.core();
      kernel::DosCallFilter(c, regs);
    }));
    r.pc.m.setVector(0x24, r.pc.m.romRoutine([this](pc::Regs& regs) {
      kernel::KernelCore c = r.core();
      kernel::CriticalErrorHandler(c, regs);
    }));
  }
  pc::Regs Call(uint16_t ax, pc::Regs regs = {}) {
    regs.ax = ax;
    return r.pc.callInTask(0x21, regs);
  }
  // The name goes to offset 0 of segment 5000h with its closing zero, hence the length plus one;
  // DX is not set, and function 3Dh reads the name at DS:DX.
  pc::Regs Open(const char* name) {
    r.pc.memory().writeBlock(
        0x5000 * 16u, std::span(reinterpret_cast<const uint8_t*>(name), std::strlen(name) + 1));
    pc::Regs open;
    open.ds = 0x5000;
    return Call(0x3D00, open);
  }

  ResidentPc r;
};

TEST_F(Filter, LoadAndStayResidentAreAlwaysRefused) {
  // Neither mode flag is set here, so the refusal cannot come from a busy or idle DOS.
  for (const uint16_t ax : {0x4B00, 0x3100}) {
    const pc::Regs answer = Call(ax);
    EXPECT_TRUE(answer.carry());
    // Each comparison counts as 1 or 0, so 4B00h expects 08h and 3100h expects 01h.
    EXPECT_EQ(answer.ax, 0x08 * (ax == 0x4B00) + 0x01 * (ax == 0x3100))
        << "the code is the whole of AX, as DOS gives its error codes";
  }
}

TEST_F(Filter, AllocateAndFreeComeFromTheImageHeapInEveryMode) {
  r.data().activation.dosBusyPopUp = 1;
  pc::Regs take;
  take.bx = 0x10;
  const pc::Regs got = Call(0x4800, take);
  EXPECT_FALSE(got.carry());
  EXPECT_EQ(got.ax, 0x7000 - 0x10);
  EXPECT_EQ(r.data().heap.freeParagraphs, 0x30);
  // No block is named in ES: freeing gives back the whole heap, 30h to 40h.
  EXPECT_FALSE(Call(0x4900).carry());
  EXPECT_EQ(r.data().heap.freeParagraphs, 0x40);
}

TEST_F(Filter, WithDosBusyEveryOtherCallFailsWithItsCode) {
  r.data().activation.dosBusyPopUp = 1;
  const pc::Regs open = Open("C:\\ANY");
  EXPECT_TRUE(open.carry());
  // The code comes from the refusal table; DOS itself would answer 02h for a file that does not
  // exist.
  EXPECT_EQ(open.ax, 0x05);
  const pc::Regs date = Call(0x2A00);
  EXPECT_TRUE(date.carry());
  EXPECT_EQ(date.ax, 0x07);
}

TEST_F(Filter, FromTheIdleCallOnlyTheConsoleFunctionsFail) {
  r.data().activation.idlePopUp = 1;
  const pc::Regs status = Call(0x0B00);
  EXPECT_TRUE(status.carry());
  EXPECT_EQ(status.ax, 0x01);
  const pc::Regs open = Open("C:\\NONE");
  EXPECT_TRUE(open.carry());
  EXPECT_EQ(open.al(), 0x02) << "file calls reach DOS, which answers file not found";
  EXPECT_FALSE(Call(0x3000).carry());
}

TEST(FilterPassing, ACriticalErrorDuringAPassedCallFailsIt) {
  // The write-protected drive needs its own machine configuration, so this test repeats the vector
  // set-up instead of using the fixture.
  ResidentPc p([](pc::MachineConfig& c) { c.driveCWriteProtected = true; });
  kernel::ResidentData& d = p.data();
  d.filterTarget = p.pc.m.vector(0x21);
  p.pc.m.setVector(0x21, p.pc.m.romRoutine([&p](pc::Regs& regs) {
    kernel::KernelCore c = p.core();
    kernel::DosCallFilter(c, regs);
  }));
  p.pc.m.setVector(0x24, p.pc.m.romRoutine([&p](pc::Regs& regs) {
    kernel::KernelCore c = p.core();
    kernel::CriticalErrorHandler(c, regs);
  }));
  const char name[] = "C:\\NEW";
  p.pc.memory().writeBlock(0x5000 * 16u, std::span(reinterpret_cast<const uint8_t*>(name), 7));
  pc::Regs create;
  create.ax = 0x3C00;
  create.ds = 0x5000;
  const pc::Regs answer = p.pc.callInTask(0x21, create);
  EXPECT_TRUE(answer.carry());
  // INT 24h numbers write protect as 0, so the value kept here is not the raw error number.
  EXPECT_EQ(d.criticalErrorCode, 0xFF) << "write protect is recorded as FFh";
}

TEST(CtrlBreak, OnlyBeeps) {
  ResidentPc r;
  int beeps = 0;
  // The listener adds 1 when the speaker goes on and 0 when it goes off, so one beep counts once.
  r.pc.m.pit().setSpeakerListener([&](bool on, uint32_t) { beeps += on; });
  r.pc.m.setVector(0x1B, r.pc.m.romRoutine([&r](pc::Regs& regs) {
    kernel::KernelCore c = r.core();
    kernel::CtrlBreakHandler(c, regs);
  }));
  r.BootWaiting();
  r.pc.press(support::scan::CTRL);
  // Scroll Lock with Ctrl held is Ctrl-Break: the BIOS sets bit 7 of its break flag and calls INT
  // 1Bh.
  r.pc.tap(support::scan::SCROLL_LOCK);
  r.pc.release(support::scan::CTRL);
  r.pc.runUntilIdle();
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(r.pc.bda().byte(pc::bda::BREAK_FLAG) & 0x80, 0x80) << "the BIOS saw the break";
}

}  // namespace
}  // namespace kernel_test
