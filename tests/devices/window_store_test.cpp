// The window store: directory layout, saving with moving images, restoring,
// shrinking and every error code.
#include <gtest/gtest.h>

#include <vector>

#include "device_fixture.h"

namespace devices_test {
namespace {

using namespace devices;
using support::Cell;

constexpr uint16_t STORE = 0x3000;

struct StorePc : DevicePc {
  uint16_t word(uint16_t off) { return mem().read16(pc::Far{STORE, off}); }
  uint16_t offset(int k) { return word(uint16_t(4 * k)); }
  uint16_t length(int k) { return word(uint16_t(4 * k + 2)); }
  int16_t op(int16_t operation, int16_t page, int16_t top, int16_t left, int16_t bottom,
             int16_t right, int16_t window, int16_t style, uint16_t seg = STORE) {
    int16_t status = -1;
    dev.screen().WindowStore(0x1F, seg, operation, page, top, left, bottom, right, window, style,
                             status);
    return status;
  }
  void make(int16_t n, int16_t size = 2000) {
    ASSERT_EQ(op(STORE_MAKE, 0, 0, 0, 0, 0, n, size), 0);
  }
  void paint(char ch, int top, int left, int bottom, int right) {
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c)
        mem().write16(pc.cellAddress(r, c, 0), uint16_t(0x0700 | uint8_t(ch)));
  }
};

TEST(WindowStore, MakeWritesTheDirectory) {
  StorePc s;
  s.mem().fill(pc::Far{STORE, 0}.linear(), 64, 0xEE);
  s.make(3, 1500);
  EXPECT_EQ(s.word(0), 1500);
  EXPECT_EQ(s.word(2), 3);
  EXPECT_EQ(s.offset(1), 16);
  EXPECT_EQ(s.length(1), 0);
  for (int k = 2; k <= 3; ++k) {
    EXPECT_EQ(s.offset(k), 0);
    EXPECT_EQ(s.length(k), 0);
  }
}

TEST(WindowStore, SaveGivesTheNextSlotSpaceAndRestoreBringsTheImageBack) {
  StorePc s;
  s.make(3);
  s.paint('a', 2, 2, 3, 4);  // 2 x 3 cells = 12 bytes
  ASSERT_EQ(s.op(STORE_SAVE, 0, 2, 2, 3, 4, 1, 0), 0);
  EXPECT_EQ(s.length(1), 12);
  EXPECT_EQ(s.offset(2), 16 + 12);
  EXPECT_EQ(s.word(16), 0x0700 | 'a');
  EXPECT_EQ(s.pc.cell(2, 2, 0), (Cell{'a', 7}));  // style 0: no frame

  s.paint('z', 1, 1, 5, 5);
  ASSERT_EQ(s.op(STORE_RESTORE, 0, 2, 2, 3, 4, 1, 0), 0);
  EXPECT_EQ(s.pc.cell(2, 2, 0), (Cell{'a', 7}));
  EXPECT_EQ(s.pc.cell(3, 4, 0), (Cell{'a', 7}));
  EXPECT_EQ(s.pc.cell(1, 1, 0), (Cell{'z', 7}));
}

TEST(WindowStore, SaveDrawsTheFrameAfterCopying) {
  StorePc s;
  s.make(2);
  s.paint('a', 1, 1, 3, 3);
  ASSERT_EQ(s.op(STORE_SAVE, 0, 1, 1, 3, 3, 1, 1), 0);
  EXPECT_EQ(s.word(16), 0x0700 | 'a');  // the image holds the screen from before the frame
  EXPECT_EQ(s.pc.cell(1, 1, 0), (Cell{218, 0x1F}));
  EXPECT_EQ(s.pc.cell(2, 2, 0), (Cell{'a', 7}));
  ASSERT_EQ(s.op(STORE_FRAME, 0, 1, 1, 3, 3, 0, 7), 0);  // any style but 0 and 1: double
  EXPECT_EQ(s.pc.cell(3, 3, 0), (Cell{188, 0x1F}));
}

TEST(WindowStore, GrowingAnImageMovesTheLaterImagesUp) {
  StorePc s;
  s.make(3);
  s.paint('1', 1, 1, 1, 2);
  ASSERT_EQ(s.op(STORE_SAVE, 0, 1, 1, 1, 2, 1, 0), 0);  // 4 bytes at 16
  s.paint('2', 2, 1, 2, 3);
  ASSERT_EQ(s.op(STORE_SAVE, 0, 2, 1, 2, 3, 2, 0), 0);  // 6 bytes at 20
  s.paint('3', 3, 1, 3, 1);
  ASSERT_EQ(s.op(STORE_SAVE, 0, 3, 1, 3, 1, 3, 0), 0);  // 2 bytes at 26
  EXPECT_EQ(s.offset(3), 26);

  s.paint('X', 5, 1, 6, 2);
  ASSERT_EQ(s.op(STORE_SAVE, 0, 5, 1, 6, 2, 1, 0), 0);  // window 1 grows to 8 bytes
  EXPECT_EQ(s.length(1), 8);
  EXPECT_EQ(s.offset(2), 24);
  EXPECT_EQ(s.offset(3), 30);
  EXPECT_EQ(s.word(24), 0x0700 | '2');
  EXPECT_EQ(s.word(28), 0x0700 | '2');
  EXPECT_EQ(s.word(30), 0x0700 | '3');

  s.paint('.', 1, 1, 6, 6);
  ASSERT_EQ(s.op(STORE_RESTORE, 0, 2, 1, 2, 3, 2, 0), 0);
  EXPECT_EQ(s.pc.text(2, 1, 3, 0), "222");
  ASSERT_EQ(s.op(STORE_RESTORE, 0, 3, 1, 3, 1, 3, 0), 0);
  EXPECT_EQ(s.pc.cell(3, 1, 0).ch, '3');

  // Shrinking window 1 by 4 bytes moves them back down.
  ASSERT_EQ(s.op(STORE_SHRINK, 4, 0, 0, 0, 0, 1, 0), 0);
  EXPECT_EQ(s.length(1), 4);
  EXPECT_EQ(s.offset(2), 20);
  EXPECT_EQ(s.offset(3), 26);
  EXPECT_EQ(s.word(20), 0x0700 | '2');
  EXPECT_EQ(s.word(26), 0x0700 | '3');
  // A byte count beyond the slot length is limited to it.
  ASSERT_EQ(s.op(STORE_SHRINK, 500, 0, 0, 0, 0, 3, 0), 0);
  EXPECT_EQ(s.length(3), 0);
}

TEST(WindowStore, RestoreOfARectangleLargerThanTheSlotFails) {
  StorePc s;
  s.make(2, 4000);
  s.paint('a', 1, 1, 24, 32);  // 24 x 32 cells = 1536 bytes
  ASSERT_EQ(s.op(STORE_SAVE, 0, 1, 1, 24, 32, 1, 0), 0);
  s.paint('.', 1, 1, 25, 40);
  EXPECT_EQ(s.op(STORE_RESTORE, 0, 1, 1, 24, 33, 1, 0), STORE_SLOT_TOO_SMALL);  // needs 1584
  EXPECT_EQ(s.pc.cell(1, 1, 0).ch, '.');
}

TEST(WindowStore, ErrorCodes) {
  StorePc s;
  EXPECT_EQ(s.op(STORE_MAKE, 0, 0, 0, 0, 0, 2, 1023), STORE_TOO_BIG);
  EXPECT_EQ(s.op(STORE_MAKE, 0, 0, 0, 0, 0, 0, 1024), STORE_BAD_WINDOW);
  EXPECT_EQ(s.op(STORE_MAKE, 0, 0, 0, 0, 0, 300, 1024), STORE_TOO_BIG);  // directory too large
  EXPECT_EQ(s.op(STORE_MAKE, 0, 0, 0, 0, 0, 2, 1024, 0), STORE_NO_SEGMENT);
  s.make(2, 1024);
  for (int16_t operation : {STORE_SAVE, STORE_RESTORE, STORE_SHRINK, STORE_FRAME, int16_t(7)})
    EXPECT_EQ(s.op(operation, 0, 1, 1, 2, 2, 1, 0, 0), STORE_NO_SEGMENT) << operation;
  for (int16_t operation : {STORE_SAVE, STORE_RESTORE, STORE_SHRINK}) {
    EXPECT_EQ(s.op(operation, 0, 1, 1, 2, 2, 3, 0), STORE_BAD_WINDOW) << operation;
    EXPECT_EQ(s.op(operation, 0, 1, 1, 2, 2, 0, 0), STORE_BAD_WINDOW) << operation;
  }
  EXPECT_EQ(s.op(STORE_SAVE, 0, 3, 1, 2, 2, 1, 0), STORE_BAD_RECTANGLE);
  EXPECT_EQ(s.op(STORE_RESTORE, 0, 1, 3, 2, 2, 1, 0), STORE_BAD_RECTANGLE);
  EXPECT_EQ(s.op(STORE_SAVE, 0, 1, 1, 1, 1, 2, 0), STORE_NO_SPACE);  // slot 2 has no space yet
  EXPECT_EQ(s.op(9, 0, 1, 1, 1, 1, 1, 0), STORE_BAD_OPERATION);
  // 12 rows x 40 columns = 960 bytes at offset 12: ends at 972, fits; 13 rows do not.
  EXPECT_EQ(s.op(STORE_SAVE, 0, 1, 1, 13, 40, 1, 0), STORE_TOO_BIG);
  EXPECT_EQ(s.length(1), 0);
  EXPECT_EQ(s.op(STORE_SAVE, 0, 1, 1, 12, 40, 1, 0), STORE_OK);
  // Window 2 (40 bytes) now starts at 972; growing window 1 by 24 bytes fits
  // window 1 itself but would push window 2 past 1024.
  ASSERT_EQ(s.op(STORE_SAVE, 0, 1, 1, 1, 20, 2, 0), STORE_OK);
  EXPECT_EQ(s.op(STORE_SAVE, 0, 1, 1, 12, 41, 1, 0), STORE_TOO_BIG);
  EXPECT_EQ(s.offset(2), 972);
}

// A store read from a damaged file: a directory or an image beyond the size word, or
// a shrink that would move an image into the directory, is refused and nothing in
// the store's segment changes.
TEST(WindowStore, ADamagedDirectoryIsRefusedAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::vector<uint16_t> words;  // size, count, then (offset, length) per window
    int16_t operation;
    int16_t window;
  } cases[] = {
      {"directory beyond the size", {1024, 300, 12, 0}, STORE_SAVE, 1},
      {"the last entry beyond a size of 65535", {65535, 16383, 16, 0}, STORE_SAVE, 16382},
      {"image beyond the size", {1024, 2, 12, 2000, 0, 0}, STORE_RESTORE, 1},
      {"image inside the directory", {1024, 2, 4, 8, 0, 0}, STORE_SAVE, 1},
      {"shrink into the directory", {2048, 2, 12, 100, 20, 8}, STORE_SHRINK, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StorePc s;
    s.mem().fill(pc::Far{STORE, 0}.linear(), 0x10000, 0x5A);
    for (size_t i = 0; i < c.words.size(); ++i)
      s.mem().write16(pc::Far{STORE, uint16_t(2 * i)}, c.words[i]);
    std::vector<uint8_t> before(0x10000);
    s.mem().readBlock(pc::Far{STORE, 0}.linear(), before);
    EXPECT_EQ(s.op(c.operation, 50, 1, 1, 2, 2, c.window, 0), STORE_BAD_WINDOW);
    std::vector<uint8_t> after(0x10000);
    s.mem().readBlock(pc::Far{STORE, 0}.linear(), after);
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace devices_test
