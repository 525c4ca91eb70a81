// The expanded-memory engine: the page count, the initial copy, the exchange
// in and out with one spare page, the interrupted program's own mapping kept,
// the busy answer retried and any other error ending the program.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "kernel/ems_swap.h"
#include "kernel/kernel_fixture.h"
#include "kernel/resident_fixture.h"
#include "pc/ems.h"

namespace kernel_test {
namespace {

// Runs the expanded-memory swap engine against an emulated EMS manager and compares memory byte
// for byte. InitialCopy puts the application's image into EMS pages; after that ExchangeIn and
// ExchangeOut trade the area's contents with the stored side, so they must alternate, and Release
// gives the pages back. The fixture supplies the swap fields the engine works from, while the
// failure test runs inside a real program, because there the engine has to end it.
constexpr uint16_t AREA = 0x2000;
constexpr uint16_t AREA_PARAGRAPHS = 2500;  // three chunks, the last one partial
constexpr uint32_t AREA_BYTES = AREA_PARAGRAPHS * 16u;
constexpr uint32_t AREA_AT = AREA * 16u;

// The i * 7 part repeats every 256 bytes; i >> 9 shifts it every 512. The same offset in
// neighbouring 16 KiB chunks thus differs by 32, so a chunk put back in the wrong place shows up.
std::vector<uint8_t> Pattern(uint32_t bytes, uint8_t seed) {
  std::vector<uint8_t> out(bytes);
  for (uint32_t i = 0; i < bytes; ++i) out[i] = uint8_t(seed + i * 7 + (i >> 9));
  return out;
}

class EmsSwapTest : public ::testing::Test {
 protected:
  EmsSwapTest() : r([](pc::MachineConfig& c) { c.emsKiB = 256; }) {
    kernel::ResidentData& d = r.data();
    d.records.emsFrameSegment = pc::EMS_FRAME_SEGMENT;
    d.swap.start = AREA;
    d.swap.paragraphs = AREA_PARAGRAPHS;
    // 2500 / 1024 + 2 = 4 pages: three for the chunks of 1024, 1024 and 452 paragraphs, and the
    // spare.
    d.swap.emsPages = kernel::EmsPagesFor(AREA_PARAGRAPHS);
  }
  void Fill(uint32_t at, const std::vector<uint8_t>& bytes) { r.pc.memory().writeBlock(at, bytes); }
  std::vector<uint8_t> Read(uint32_t at, uint32_t bytes) {
    std::vector<uint8_t> out(bytes);
    r.pc.memory().readBlock(at, out);
    return out;
  }
  // The core is kept in the fixture so that it outlives this call and the engine built on it. Both
  // are made anew each time, so whatever must last from one exchange to the next has to live
  // outside them.
  kernel::EmsSwap Engine() {
    core_.emplace(r.core());
    return kernel::EmsSwap(*core_);
  }

  ResidentPc r;
  std::optional<kernel::KernelCore> core_;
};

// The count is paragraphs / 1024 + 2, rounded down: 2047 gives 1 + 2 = 3 and 2048 gives 2 + 2 = 4.
// An exact multiple gets the extra page too, and an empty area still gets 2.
TEST(EmsPagesFor, OneSparePageAndOneForTheLastPartChunk) {
  EXPECT_EQ(kernel::EmsPagesFor(2047), 3);
  EXPECT_EQ(kernel::EmsPagesFor(2048), 4);
  EXPECT_EQ(kernel::EmsPagesFor(1024), 3);
  EXPECT_EQ(kernel::EmsPagesFor(0), 2);
}

TEST_F(EmsSwapTest, EachSideFindsItsOwnBytesAfterEveryExchange) {
  const auto app = Pattern(AREA_BYTES, 1);
  const auto foreground = Pattern(AREA_BYTES, 99);
  // The last chunk holds only 7232 of a page's 16384 bytes; moving a whole page there would run
  // over these 4096 bytes.
  const auto above = Pattern(4096, 200);  // memory right above the image
  Fill(AREA_AT, app);
  Fill(AREA_AT + AREA_BYTES, above);
  const uint16_t freeBefore = r.pc.m.ems().freePages();
  Engine().InitialCopy();
  EXPECT_EQ(r.pc.m.ems().freePages(), freeBefore - 4) << "P = 2500 / 1024 + 2";

  Fill(AREA_AT, foreground);  // another program uses the memory meanwhile
  Engine().ExchangeIn();
  EXPECT_EQ(Read(AREA_AT, AREA_BYTES), app);
  EXPECT_EQ(Read(AREA_AT + AREA_BYTES, 4096), above) << "nothing past the image moves";

  // One byte near the start and the very last one change, so both the first chunk and the partial
  // one must be carried back.
  auto changed = app;
  changed[5] ^= 0xFF;
  changed[AREA_BYTES - 1] ^= 0xFF;
  Fill(AREA_AT, changed);  // the application ran
  Engine().ExchangeOut();
  EXPECT_EQ(Read(AREA_AT, AREA_BYTES), foreground);
  Engine().ExchangeIn();
  EXPECT_EQ(Read(AREA_AT, AREA_BYTES), changed);
  Engine().ExchangeOut();
  EXPECT_EQ(Read(AREA_AT, AREA_BYTES), foreground);
  EXPECT_EQ(Read(AREA_AT + AREA_BYTES, 4096), above);

  Engine().Release();
  EXPECT_EQ(r.pc.m.ems().freePages(), freeBefore);
}

// The interrupted program holds two pages of its own, mapped at physical
// pages 0 and 2; the engine works through physical page 0.
TEST_F(EmsSwapTest, TheInterruptedProgramsMappingIsKept) {
  // The engine takes its pages first, so the program's handle below is a separate one.
  Engine().InitialCopy();
  pc::Regs alloc;
  alloc.ax = 0x4300;
  alloc.bx = 2;
  r.pc.m.int86(0x67, alloc);
  ASSERT_EQ(alloc.ah(), 0);
  const uint16_t handle = alloc.dx;
  // EMS function 44h takes the physical page in AL, the logical page in BX and the handle in DX.
  auto map = [&](uint8_t physical, uint16_t logical) {
    pc::Regs m;
    m.ax = uint16_t(0x4400 | physical);
    m.bx = logical;
    m.dx = handle;
    r.pc.m.int86(0x67, m);
    ASSERT_EQ(m.ah(), 0);
  };
  map(0, 0);
  map(2, 1);
  const uint32_t frame = pc::EMS_FRAME_SEGMENT * 16u;
  const auto first = Pattern(pc::EMS_PAGE_BYTES, 3);
  const auto second = Pattern(pc::EMS_PAGE_BYTES, 4);
  // Writing through the frame fills the program's own pages. Reading the same addresses later
  // finds these bytes only if its mapping is back.
  Fill(frame, first);
  Fill(frame + 2 * pc::EMS_PAGE_BYTES, second);

  Engine().ExchangeIn();
  EXPECT_EQ(Read(frame, pc::EMS_PAGE_BYTES), first);
  EXPECT_EQ(Read(frame + 2 * pc::EMS_PAGE_BYTES, pc::EMS_PAGE_BYTES), second);
  Engine().ExchangeOut();
  EXPECT_EQ(Read(frame, pc::EMS_PAGE_BYTES), first);
  EXPECT_EQ(Read(frame + 2 * pc::EMS_PAGE_BYTES, pc::EMS_PAGE_BYTES), second);
}

TEST_F(EmsSwapTest, ABusyManagerIsAskedAgain) {
  const auto app = Pattern(AREA_BYTES, 5);
  Fill(AREA_AT, app);
  // The next four manager calls answer busy; the copy must still finish, and the two busy answers
  // before the exchange must not spoil it either.
  r.pc.m.ems().failNext(pc::EmsStatus::BUSY, 4);
  Engine().InitialCopy();
  Fill(AREA_AT, Pattern(AREA_BYTES, 6));
  r.pc.m.ems().failNext(pc::EmsStatus::BUSY, 2);
  Engine().ExchangeIn();
  EXPECT_EQ(Read(AREA_AT, AREA_BYTES), app);
}

// Any other answer of the manager ends the program with the message.
TEST(EmsSwapFailure, EndsTheProgramWithTheSwapMessage) {
  KernelPc k([](pc::MachineConfig& c) { c.emsKiB = 256; });
  bool returned = false;
  const pc::RunResult end = k.Run([&](kernel::KernelEntries&, uint16_t ds) {
    kernel::KernelCore core(k.pc.m, k.kernel.kernelSegment());
    core.data.swap.start = ds;
    core.data.swap.paragraphs = 1000;
    core.data.swap.emsPages = kernel::EmsPagesFor(1000);
    // The error is set up just before the copy, so it meets the engine's own call and not one from
    // the program's start.
    k.pc.m.ems().failNext(pc::EmsStatus::INTERNAL_ERROR);
    kernel::EmsSwap(core).InitialCopy();
    returned = true;
    return 5;
  });
  EXPECT_FALSE(returned);
  ASSERT_EQ(end.stop, pc::RunStop::EXITED);
  // The program's own return value would be 5, so 0 shows that the engine ended it.
  EXPECT_EQ(end.exitCode, 0);
  ExpectSwapMessage(k.pc);
}

}  // namespace
}  // namespace kernel_test
