// Frames, block moves, the cursor and adapter detection.
#include <gtest/gtest.h>

#include "device_fixture.h"

namespace devices_test {
namespace {

using support::Cell;

// Fills rows 1..10 of page 0 with a pattern: row r, column c holds 'A' + (r*7 + c) % 26.
uint8_t Pattern(int row, int col) {
  // Example: row 2, column 3 gives 14 + 3 = 17, an 'R'. One row down shifts the letters by 7, so
  // within rows 1 to 10 no two rows hold the same letter in a column and a misplaced row shows.
  return uint8_t('A' + (row * 7 + col) % 26);
}
void FillPattern(DevicePc& d) {
  // Rows and columns count from 1. Each word has the character in its low byte and attribute 7 in
  // its high byte, which is why untouched cells are later compared with attribute 7.
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 80; ++c)
      d.mem().write16(d.pc.cellAddress(r, c, 0), uint16_t(0x0700 | Pattern(r, c)));
}

TEST(DrawBox, StylesUseTheirLineCharacters) {
  struct Case {
    int16_t style;
    uint8_t tl, tr, bl, br, h, v;
  };
  // Style 177 is drawn with character 177 itself on every side and corner.
  for (const Case c : {Case{1, 218, 191, 192, 217, 196, 179}, Case{2, 201, 187, 200, 188, 205, 186},
                       Case{3, 213, 184, 212, 190, 205, 179}, Case{4, 214, 183, 211, 189, 196, 186},
                       Case{177, 177, 177, 177, 177, 177, 177}}) {
    DevicePc d;
    FillPattern(d);
    // Row 5, column 10 and row 2, column 3 are opposite corners, so the frame must cover rows 2 to
    // 5 and columns 3 to 10.
    d.dev.screen().DrawBox(0, c.style, 0x1E, 0, 5, 10, 2, 3);  // corners in any order
    EXPECT_EQ(d.pc.cell(2, 3, 0), (Cell{c.tl, 0x1E})) << c.style;
    EXPECT_EQ(d.pc.cell(2, 10, 0), (Cell{c.tr, 0x1E}));
    EXPECT_EQ(d.pc.cell(5, 3, 0), (Cell{c.bl, 0x1E}));
    EXPECT_EQ(d.pc.cell(5, 10, 0), (Cell{c.br, 0x1E}));
    EXPECT_EQ(d.pc.cell(2, 4, 0).ch, c.h);
    EXPECT_EQ(d.pc.cell(5, 9, 0).ch, c.h);
    EXPECT_EQ(d.pc.cell(3, 3, 0).ch, c.v);
    EXPECT_EQ(d.pc.cell(4, 10, 0).ch, c.v);
    // Fill attribute 0 leaves the inside and everything outside alone.
    EXPECT_EQ(d.pc.cell(3, 4, 0), (Cell{Pattern(3, 4), 7}));
    EXPECT_EQ(d.pc.cell(2, 11, 0), (Cell{Pattern(2, 11), 7}));
    EXPECT_EQ(d.pc.cell(6, 3, 0), (Cell{Pattern(6, 3), 7}));
  }
}

TEST(DrawBox, FillAttributeBlanksTheInside) {
  DevicePc d;
  FillPattern(d);
  // Rows 2 to 4 and columns 2 to 6 leave row 3, columns 3 to 5 as the inside; the frame keeps its
  // own attribute 7.
  d.dev.screen().DrawBox(0x30, 1, 7, 0, 2, 2, 4, 6);
  for (int c = 3; c <= 5; ++c) EXPECT_EQ(d.pc.cell(3, c, 0), (Cell{' ', 0x30}));
  EXPECT_EQ(d.pc.cell(3, 6, 0), (Cell{179, 7}));
}

TEST(DrawBox, DegenerateBoxes) {
  DevicePc d;
  FillPattern(d);
  // With left and right in the same column the left-hand characters must remain. There is no
  // inside, so the fill attribute may not blank the neighbouring column.
  d.dev.screen().DrawBox(0x30, 1, 7, 0, 2, 5, 4, 5);  // one column
  EXPECT_EQ(d.pc.text(2, 4, 3, 0),
            std::string({char(Pattern(2, 4)), char(218), char(Pattern(2, 6))}));
  EXPECT_EQ(d.pc.cell(3, 5, 0).ch, 179);
  EXPECT_EQ(d.pc.cell(4, 5, 0).ch, 192);
  EXPECT_EQ(d.pc.cell(3, 6, 0).ch, Pattern(3, 6));

  d.dev.screen().DrawBox(0, 2, 7, 0, 7, 3, 7, 6);  // one row: only the top line
  EXPECT_EQ(d.pc.text(7, 3, 4, 0), "\xC9\xCD\xCD\xBB");
  EXPECT_EQ(d.pc.cell(8, 3, 0).ch, Pattern(8, 3));
  EXPECT_EQ(d.pc.cell(6, 3, 0).ch, Pattern(6, 3));

  // All four corners fall on one cell, and the top left one must win.
  d.dev.screen().DrawBox(0, 1, 7, 0, 9, 9, 9, 9);  // one cell
  EXPECT_EQ(d.pc.cell(9, 9, 0).ch, 218);
  EXPECT_EQ(d.pc.cell(9, 10, 0).ch, Pattern(9, 10));
}

TEST(ScrollRegion, UpByOneRowBlanksTheVacatedRow) {
  DevicePc d;
  FillPattern(d);
  // The block is one row high and 29 wide, columns 42 to 70. Its text lands on row 6, outside the
  // block, and row 7 is left to the fill.
  d.dev.screen().ScrollRegion(0, 7, 42, 29, 1, 1, 1, 32, 15);
  for (int c = 42; c <= 70; ++c) {
    EXPECT_EQ(d.pc.cell(6, c, 0).ch, Pattern(7, c));
    EXPECT_EQ(d.pc.cell(7, c, 0), (Cell{' ', 15}));
  }
  EXPECT_EQ(d.pc.cell(6, 41, 0).ch, Pattern(6, 41));
  EXPECT_EQ(d.pc.cell(6, 71, 0).ch, Pattern(6, 71));
}

TEST(ScrollRegion, AllFourDirections) {
  // Block rows 4..6, columns 10..14, moved by 2; '.' is the fill.
  struct Case {
    int16_t direction;
    int dRow, dCol;
  };
  for (const Case c : {Case{1, -2, 0}, Case{2, 2, 0}, Case{3, 0, 2}, Case{4, 0, -2}}) {
    DevicePc d;
    FillPattern(d);
    // Width 5 comes before height 3. The whole block moves, also past its own edges, so all 15
    // cells must be found at the destination.
    d.dev.screen().ScrollRegion(0, 4, 10, 5, 3, c.direction, 2, '.', 0x70);
    for (int r = 4; r <= 6; ++r)
      for (int col = 10; col <= 14; ++col)
        EXPECT_EQ(d.pc.cell(r + c.dRow, col + c.dCol, 0).ch, Pattern(r, col))
            << "direction " << c.direction << " cell " << r << "," << col;
    // Block cells that no moved cell landed on hold the fill.
    for (int r = 4; r <= 6; ++r)
      for (int col = 10; col <= 14; ++col) {
        // A cell is covered when the cell it would have come from lies in the block. Moving up by
        // 2, row 4 is covered from row 6, while rows 5 and 6 must hold the fill.
        const bool covered =
            r - c.dRow >= 4 && r - c.dRow <= 6 && col - c.dCol >= 10 && col - c.dCol <= 14;
        if (!covered) {
          EXPECT_EQ(d.pc.cell(r, col, 0), (Cell{'.', 0x70})) << c.direction;
        }
      }
  }
}

TEST(ScrollRegion, DistanceNotLessThanHeightFillsTheWholeBlock) {
  DevicePc d;
  FillPattern(d);
  // Two rows moved down by 4 land on rows 9 and 10, clear of the block, so nothing covers rows 5
  // and 6 again.
  d.dev.screen().ScrollRegion(0, 5, 1, 3, 2, 2, 4, '-', 7);
  for (int r = 5; r <= 6; ++r)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(d.pc.cell(r, c, 0).ch, '-');
  EXPECT_EQ(d.pc.cell(9, 1, 0).ch, Pattern(5, 1));
  EXPECT_EQ(d.pc.cell(10, 3, 0).ch, Pattern(6, 3));
}

TEST(SaveRect, RoundTripThroughABufferInTheDataSegment) {
  DevicePc d;
  FillPattern(d);
  auto& s = d.dev.screen();
  s.SaveRect(80, 2, 3, 3, 5, devices::DATA_SEGMENT, 0x40);
  EXPECT_EQ(d.mem().read16(pc::Far{DATA_SEG, 0x40}), 0x0700 | Pattern(2, 3));
  // Rows are packed without gaps: three cells of two bytes put the second row 6 bytes after the
  // first.
  EXPECT_EQ(d.mem().read16(pc::Far{DATA_SEG, 0x40 + 6}), 0x0700 | Pattern(3, 3));
  // The inside of this box, rows 2 to 4 and columns 2 to 7, blanks every saved cell, so the
  // letters can only come back from the buffer.
  s.DrawBox(0x10, 1, 7, 0, 1, 1, 5, 8);
  s.RestoreRect(80, 2, 3, 3, 5, devices::DATA_SEGMENT, 0x40);
  for (int r = 2; r <= 3; ++r)
    for (int c = 3; c <= 5; ++c) EXPECT_EQ(d.pc.cell(r, c, 0), (Cell{Pattern(r, c), 7}));
}

TEST(SetCursor, KeepsPositionAndHidesOrShapes) {
  DevicePc d;
  auto& s = d.dev.screen();
  s.SetCursor(0, 5, 10, 1, 6, 7);
  EXPECT_EQ(d.pc.cursor(0), (std::pair<int, int>{5, 10}));
  // The BIOS data area keeps the cursor's shape as a word, start line in the high byte and end
  // line in the low one.
  EXPECT_EQ(d.mem().read16(pc::Far{0x40, 0x60}), 0x0607);
  // Row and column 0 mean "keep": the position stays at 5, 10 while the cursor is hidden.
  s.SetCursor(0, 0, 0, 0, 6, 7);
  EXPECT_EQ(d.pc.cursor(0), (std::pair<int, int>{5, 10}));
  EXPECT_EQ(d.mem().read16(pc::Far{0x40, 0x60}), 0x1600);
  // Row and column are kept independently: row 0 leaves 5 in place while the column moves to 20.
  s.SetCursor(0, 0, 20, 1, 0, 13);
  EXPECT_EQ(d.pc.cursor(0), (std::pair<int, int>{5, 20}));
}

TEST(DetectDisplay, AdaptersGiveTheirFlags) {
  struct Case {
    pc::Adapter adapter;
    int16_t flags;
    int16_t rows;
  };
  for (const Case c : {Case{pc::Adapter::CGA, 0x81, 25}, Case{pc::Adapter::MDA, 0x02, 25},
                       Case{pc::Adapter::EGA, 0x84, 25}, Case{pc::Adapter::VGA, 0x90, 25}}) {
    DevicePc d(Config(c.adapter));
    // The starting values differ from the expected results, so an output that was not written can
    // be told from one that was.
    int16_t mode = -1, columns = -1, rows = -1, memory = 1234, flags = -1;
    d.dev.screen().DetectDisplay(mode, columns, rows, memory, flags);
    EXPECT_EQ(flags, c.flags) << int(c.adapter);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(columns, 80);
    if (c.adapter == pc::Adapter::VGA || c.adapter == pc::Adapter::EGA) {
      EXPECT_EQ(memory, 256);
    }
    if (c.adapter == pc::Adapter::CGA) {
      EXPECT_EQ(mode, 3);
      EXPECT_EQ(memory, 1234);  // not written without an EGA-class answer
    }
  }
}

}  // namespace
}  // namespace devices_test
