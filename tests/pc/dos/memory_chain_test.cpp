// The chain of memory control blocks behind functions 48h, 49h and 4Ah.
#include "dos_fixture.h"
#include "pc/dos/dos_layout.h"

namespace pc {
namespace {

class MemoryChainTest : public DosTest {
 protected:
  Regs allocate(uint16_t paragraphs) { return call(0x4800, paragraphs); }
  Regs release(uint16_t segment) {
    Regs r;
    r.ax = 0x4900;
    r.es = segment;
    return call(r);
  }
  Regs resize(uint16_t segment, uint16_t paragraphs) {
    Regs r;
    r.ax = 0x4A00;
    r.es = segment;
    r.bx = paragraphs;
    return call(r);
  }
  uint16_t largest() { return allocate(0xFFFF).bx; }
};

TEST_F(MemoryChainTest, ChainIsRealMemoryControlBlocks) {
  const Regs a = allocate(0x20);
  ASSERT_FALSE(a.carry());
  const Memory& memory = m().memory();
  const Far mcb{uint16_t(a.ax - 1), 0};
  EXPECT_EQ(memory.read8(mcb), 'M');
  EXPECT_EQ(memory.read16(mcb + 1), dos().currentPsp());
  EXPECT_EQ(memory.read16(mcb + 3), 0x20);
  // The free rest follows directly and is the last block, ending at 640 KiB.
  const Far rest{uint16_t(a.ax + 0x20), 0};
  EXPECT_EQ(memory.read8(rest), 'Z');
  EXPECT_EQ(memory.read16(rest + 1), 0);
  EXPECT_EQ(rest.seg + 1 + memory.read16(rest + 3), 0xA000);
}

TEST_F(MemoryChainTest, AllocateUntilFullThenTheLargestBlockIsAnswered) {
  std::vector<uint16_t> blocks;
  for (;;) {
    const Regs r = allocate(0x1000);
    if (r.carry()) {
      EXPECT_EQ(r.ax, 8);
      EXPECT_LT(r.bx, 0x1000);
      // Exactly the largest block can still be had, and then nothing.
      const Regs rest = allocate(r.bx);
      EXPECT_FALSE(rest.carry());
      const Regs none = allocate(1);
      EXPECT_TRUE(none.carry());
      EXPECT_EQ(none.ax, 8);
      EXPECT_EQ(none.bx, 0);
      break;
    }
    blocks.push_back(r.ax);
    ASSERT_LT(blocks.size(), 20u);
  }
  EXPECT_EQ(blocks.size(), 8u);  // 640 KiB less DOS and the scratch block
  // Freeing two neighbours makes one block of both plus the MCB between them.
  EXPECT_FALSE(release(blocks[3]).carry());
  EXPECT_FALSE(release(blocks[2]).carry());
  EXPECT_EQ(largest(), 0x2001);
  const Regs both = allocate(0x2001);
  EXPECT_FALSE(both.carry());
  EXPECT_EQ(both.ax, blocks[2]);
}

TEST_F(MemoryChainTest, ResizeShrinksGrowsAndAnswersTheMostPossible) {
  const uint16_t a = allocate(0x100).ax;
  const uint16_t b = allocate(0x100).ax;
  allocate(0x100);  // a neighbour in use after b
  ASSERT_FALSE(release(b).carry());
  struct Case {
    uint16_t paragraphs;
    bool ok;
    uint16_t bxOnFailure;
  };
  // a can grow into b's free 100h paragraphs and b's MCB: 201h at most.
  const Case cases[] = {{0x80, true, 0},
                        {0x201, true, 0},
                        {0x202, false, 0x201},
                        {0x10, true, 0},
                        {0xFFFF, false, 0x201}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paragraphs);
    const Regs r = resize(a, c.paragraphs);
    EXPECT_EQ(r.carry(), !c.ok);
    if (c.ok) {
      EXPECT_EQ(m().memory().read16(Far{uint16_t(a - 1), 3}), c.paragraphs);
    } else {
      EXPECT_EQ(r.ax, 8);
      EXPECT_EQ(r.bx, c.bxOnFailure);
    }
  }
}

TEST_F(MemoryChainTest, BadBlockAddressesAndADamagedChainAreRefused) {
  const uint16_t a = allocate(0x10).ax;
  EXPECT_EQ(release(uint16_t(a + 1)).ax, 9);
  EXPECT_TRUE(release(uint16_t(a + 1)).carry());
  EXPECT_EQ(resize(uint16_t(a + 1), 4).ax, 9);
  ASSERT_FALSE(release(a).carry());
  m().memory().write8(Far{FIRST_MCB_SEGMENT, 0}, 'X');
  EXPECT_EQ(allocate(1).ax, 7);
  EXPECT_TRUE(dos().memoryChain().blocks().empty());
}

TEST_F(MemoryChainTest, ConventionalSizeIsAMachineSetting) {
  config.conventionalKiB = 64;
  const uint16_t free = largest();
  // 64 KiB ends at 1000h; the scratch block would not fit, so none was made.
  EXPECT_EQ(scratch, 0);
  EXPECT_EQ(FIRST_MCB_SEGMENT + 1 + free, 0x1000);
}

}  // namespace
}  // namespace pc
