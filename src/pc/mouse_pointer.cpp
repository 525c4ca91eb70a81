/*
 * Reads the text screen's layout from the BIOS data area and keeps a one-cell pointer in text
 * memory. Drawing saves the cell's word and writes its inverted image; erasing and adopting first
 * compare the cell with that image.
 */
#include "pc/mouse_pointer.h"

#include "pc/bios/video.h"

namespace pc {

namespace {
constexpr Far BIOS_VIDEO_MODE = BiosDataArea::at(bda::VIDEO_MODE);
constexpr Far BIOS_COLUMNS = BiosDataArea::at(bda::VIDEO_COLUMNS);
constexpr Far BIOS_LAST_ROW = BiosDataArea::at(bda::VIDEO_ROWS_MINUS_1);
}  // namespace

TextScreen TextScreen::current(const Memory& memory, Adapter adapter) {
  TextScreen screen;
  const uint8_t mode = memory.read8(BIOS_VIDEO_MODE);
  screen.text = IsTextMode(mode);
  screen.segment =
      (mode == MONO_MODE || adapter == Adapter::MDA) ? MONO_TEXT_SEGMENT : COLOUR_TEXT_SEGMENT;
  // A data area the BIOS has not filled in yet means the 80 x 25 start-up screen.
  if (const uint16_t columns = memory.read16(BIOS_COLUMNS); columns != 0) screen.columns = columns;
  // Other adapters keep 25 rows whatever the byte holds; here a last row of 49 gives 50.
  const bool egaClass = adapter == Adapter::VGA || adapter == Adapter::EGA;
  if (const uint8_t lastRow = memory.read8(BIOS_LAST_ROW); egaClass && lastRow != 0)
    screen.rows = uint16_t(lastRow + 1);
  return screen;
}

void TextPointer::draw(uint32_t at) {
  // Must come before the read: redrawn on its own cell, the pointer would otherwise save its image
  // as the contents.
  erase();
  at_ = at;
  under_ = memory_.read16(at);
  // A cell of 0741h becomes 7041h.
  memory_.write16(at, image(under_));
  drawn_ = true;
}

void TextPointer::erase() {
  if (!drawn_) return;
  drawn_ = false;
  if (memory_.read16(at_) == image(under_)) memory_.write16(at_, under_);
}

void TextPointer::adopt(uint32_t at, uint16_t under) {
  erase();
  if (memory_.read16(at) != image(under)) {
    draw(at);
    return;
  }
  at_ = at;
  under_ = under;
  drawn_ = true;
}

}  // namespace pc
