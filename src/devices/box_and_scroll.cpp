// Frames and block moves on the text screen.
#include <algorithm>
#include <utility>

#include "devices/screen_services.h"
#include "devices/video_access.h"

namespace devices {

// Draws the top line, then the sides with the optional fill, then the bottom line. Rows 2 to 5,
// for example, put corners on rows 2 and 5 and sides on rows 3 and 4. When both rows are equal
// only the top line is drawn, with the top corners.
void ScreenServices::drawFrame(VideoAccess& v, const BoxChars& chars, int16_t fillAttr,
                               int16_t frameAttr, int16_t page, int16_t row1, int16_t col1,
                               int16_t row2, int16_t col2) {
  if (row1 > row2) std::swap(row1, row2);
  if (col1 > col2) std::swap(col1, col2);
  auto put = [&](int row, int col, uint8_t ch, int16_t attr) {
    v.writeWord(CellOffset(page, int16_t(row), int16_t(col)), Cell(ch, attr));
  };
  auto line = [&](int row, uint8_t left, uint8_t right) {
    put(row, col1, left, frameAttr);
    // With both columns equal, only the left-hand piece is drawn, so nothing is written over it.
    if (col2 > col1) {
      for (int col = col1 + 1; col < col2; ++col) put(row, col, chars.horizontal, frameAttr);
      put(row, col2, right, frameAttr);
    }
  };
  line(row1, chars.topLeft, chars.topRight);
  for (int row = row1 + 1; row < row2; ++row) {
    put(row, col1, chars.vertical, frameAttr);
    // A fill attribute of 0 leaves the cells inside the frame as they are.
    if (fillAttr != 0) {
      for (int col = col1 + 1; col < col2; ++col) put(row, col, ' ', fillAttr);
    }
    if (col2 > col1) put(row, col2, chars.vertical, frameAttr);
  }
  if (row2 > row1) line(row2, chars.bottomLeft, chars.bottomRight);
}

void ScreenServices::DrawBox(int16_t fillAttr, int16_t style, int16_t frameAttr, int16_t page,
                             int16_t row1, int16_t col1, int16_t row2, int16_t col2) {
  if (!ValidPage(page)) return;
  VideoAccess v = video();
  drawFrame(v, BoxCharsForStyle(style), fillAttr, frameAttr, page, row1, col1, row2, col2);
}

// Moves a block of cells by `distance`: direction 1 is up, 2 down, 3 right and 4 left. The target
// is not clipped to the region: rows 5 to 7 moved up by 1 land on rows 4 to 6, and row 7 is then
// filled.
void ScreenServices::ScrollRegion(int16_t page, int16_t top, int16_t left, int16_t width,
                                  int16_t height, int16_t direction, int16_t distance,
                                  int16_t fillChar, int16_t fillAttr) {
  if (!ValidPage(page) || width <= 0 || height <= 0 || distance <= 0) return;
  if (direction < 1 || direction > 4) return;
  VideoAccess v = video();
  const uint16_t fill = Cell(fillChar, fillAttr);
  auto at = [&](int row, int col) { return CellOffset(page, int16_t(row), int16_t(col)); };
  auto moveCell = [&](int row, int col, int toRow, int toCol) {
    v.writeWord(at(toRow, toCol), v.readWord(at(row, col)));
  };
  const int bottom = top + height - 1;
  const int right = left + width - 1;

  if (direction == 1 || direction == 2) {
    const bool up = direction == 1;
    const int shift = up ? -distance : distance;
    // Up copies from the top row down, down from the bottom row up, so no
    // row is overwritten before it has been moved.
    for (int i = 0; i < height; ++i) {
      const int row = up ? top + i : bottom - i;
      for (int col = left; col <= right; ++col) moveCell(row, col, row + shift, col);
    }
    // Only cells of the region itself are filled. With height 3 and distance 5 all three rows are
    // cleared, and the two rows between the block and its new place stay untouched.
    const int vacated = std::min<int>(distance, height);
    for (int i = 0; i < vacated; ++i) {
      const int row = up ? bottom - i : top + i;
      for (int col = left; col <= right; ++col) v.writeWord(at(row, col), fill);
    }
    return;
  }

  const bool toRight = direction == 3;
  const int shift = toRight ? distance : -distance;
  const int vacated = std::min<int>(distance, width);
  for (int row = top; row <= bottom; ++row) {
    for (int i = 0; i < width; ++i) {
      // Copying starts at the edge the block moves towards, so overlapping cells are read before
      // they are overwritten: columns 10 to 13 moved right by 1 go 13 to 14 first and 10 to 11
      // last.
      const int col = toRight ? right - i : left + i;
      moveCell(row, col, row, col + shift);
    }
    for (int i = 0; i < vacated; ++i) {
      const int col = toRight ? left + i : right - i;
      v.writeWord(at(row, col), fill);
    }
  }
}

}  // namespace devices
