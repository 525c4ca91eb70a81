// Following the active text page by memory's write counts: only rows under
// written blocks are read again, and the screen kept always equals a full snapshot.
#include "console/screen_watch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/screen_snapshot.h"
#include "support/test_pc.h"

namespace console {
namespace {

constexpr uint32_t PAGE0 = 0xB8000;
constexpr uint32_t ROW_BYTES = 160;

uint32_t At(int row, int col) {
  return PAGE0 + uint32_t(row) * ROW_BYTES + uint32_t(col) * 2;
}

TEST(ScreenWatch, ReadsOnlyTheRowsUnderWrittenMemoryAndMatchesAFullSnapshot) {
  support::TestPc pc;
  pc::Memory& memory = pc.m.memory();
  ScreenWatch watch;
  TextScreen kept;
  ASSERT_TRUE(watch.refresh(memory, kept).all());  // the first look reads everything
  EXPECT_TRUE(watch.refresh(memory, kept).none());

  struct Case {
    std::string what;
    uint32_t from, count;  // the bytes written
    std::function<void()> write;
  };
  const std::vector<Case> cases = {
      {"a byte", At(3, 10), 1, [&] { memory.write8(At(3, 10), 'A'); }},
      {"a word", At(24, 79), 2, [&] { memory.write16(At(24, 79), 0x4F42); }},
      {"a word across two blocks", PAGE0 + 255, 2, [&] { memory.write16(PAGE0 + 255, 0x4F43); }},
      {"a block over two rows", At(5, 78), 8,
       [&] { memory.writeBlock(At(5, 78), std::vector<uint8_t>(8, 'B')); }},
      {"a fill", At(10, 0), ROW_BYTES * 3, [&] { memory.fill(At(10, 0), ROW_BYTES * 3, 'C'); }},
      {"a move", At(20, 0), ROW_BYTES, [&] { memory.move(At(20, 0), At(10, 0), ROW_BYTES); }},
      {"a writable view", At(15, 5), 2, [&] { memory.view(At(15, 5), 2)[0] = 'D'; }},
      {"the same bytes again", At(3, 10), 2,
       [&] { memory.write16(At(3, 10), memory.read16(At(3, 10))); }},
  };
  const auto block = [](uint32_t linear) { return linear >> pc::Memory::WRITE_BLOCK_SHIFT; };
  for (const Case& c : cases) {
    c.write();
    // Exactly the rows that share a 256-byte block with the bytes written.
    RowSet expected;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
      const uint32_t first = block(At(row, 0)), last = block(At(row, 0) + ROW_BYTES - 1);
      if (first <= block(c.from + c.count - 1) && block(c.from) <= last) expected.set(size_t(row));
    }
    EXPECT_EQ(watch.refresh(memory, kept), expected) << c.what;
    TextScreen full;
    SnapshotScreen(memory, full);
    EXPECT_EQ(kept.cells, full.cells) << c.what;
    EXPECT_TRUE(watch.refresh(memory, kept).none()) << c.what;
  }
}

TEST(ScreenWatch, CursorFollowsWithoutRowsAndAnotherPageOrModeReadsEverything) {
  support::TestPc pc;
  pc::Memory& memory = pc.m.memory();
  ScreenWatch watch;
  TextScreen kept;
  watch.refresh(memory, kept);

  pc::Regs r;
  r.ax = 0x0200;  // cursor to row 7, column 9
  r.dx = 0x0709;
  pc.m.int86(0x10, r);
  EXPECT_TRUE(watch.refresh(memory, kept).none());
  EXPECT_EQ(kept.cursor.row, 7);
  EXPECT_EQ(kept.cursor.col, 9);

  memory.write16(0xB9000 + 2 * 80, 0x1E50);  // row 1 of page 1
  r.ax = 0x0501;                             // show page 1
  pc.m.int86(0x10, r);
  EXPECT_TRUE(watch.refresh(memory, kept).all());
  EXPECT_EQ(kept.at(1, 0), (Cell{0x50, 0x1E}));

  r.ax = 0x0013;  // a graphics mode shows as a blank screen
  pc.m.int86(0x10, r);
  EXPECT_TRUE(watch.refresh(memory, kept).all());
  EXPECT_EQ(kept.at(1, 0), (Cell{' ', 0x07}));
  watch.invalidate();
  EXPECT_TRUE(watch.refresh(memory, kept).all());
}

}  // namespace
}  // namespace console
