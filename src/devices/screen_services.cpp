#include "devices/screen_services.h"

#include <algorithm>

#include "devices/video_access.h"

namespace devices {
namespace {

constexpr uint8_t VIDEO_INTERRUPT = 0x10;

}  // namespace

// Asks for EGA information with BL = 10h. A BIOS without this function leaves BL as it was, so an
// unchanged 10h means no.
bool ScreenServices::egaBiosAnswers() {
  pc::Regs r;
  r.setAh(0x12);
  r.setBl(0x10);
  context_.machine.int86(VIDEO_INTERRUPT, r);
  return r.bl() != 0x10;
}

VideoAccess ScreenServices::video() {
  if (state().ServiceSegment == SEGMENT_UNKNOWN) {
    if (EquipmentSaysMono(context_.machine)) {
      state().ServiceSegment = MONO_SEGMENT;
      state().NoRetraceWait = 1;
    } else {
      state().NoRetraceWait = 0;
      if (egaBiosAnswers()) state().NoRetraceWait = 1;
      state().ServiceSegment = COLOUR_SEGMENT;
    }
  }
  const bool wait = !state().NoRetraceWait && state().ServiceSegment == COLOUR_SEGMENT;
  return VideoAccess(context_.machine, state().ServiceSegment, wait);
}

void ScreenServices::SetVideoSegment(uint16_t segment) {
  if (segment == DATA_SEGMENT) {
    state().NoRetraceWait = 1;
  } else if (segment == COLOUR_SEGMENT) {
    state().ServiceSegment = COLOUR_SEGMENT;
    state().NoRetraceWait = egaBiosAnswers();
  } else {
    state().ServiceSegment = segment;
    state().NoRetraceWait = 1;
  }
}

void ScreenServices::CopyBlock(uint16_t srcSeg, uint16_t srcOff, uint16_t count, uint16_t dstSeg,
                               uint16_t dstOff) {
  if (count == 0) return;
  srcSeg = context_.resolve(srcSeg);
  dstSeg = context_.resolve(dstSeg);
  const bool wait = !state().NoRetraceWait;
  VideoAccess source(context_.machine, srcSeg, wait && srcSeg == COLOUR_SEGMENT);
  VideoAccess target(context_.machine, dstSeg, wait && dstSeg == COLOUR_SEGMENT);
  // Copying downwards from the last byte keeps an overlapping source intact
  // when the destination lies above it in the same segment.
  const bool downwards = srcSeg == dstSeg && srcOff <= dstOff;
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t step = uint16_t(downwards ? count - 1 - i : i);
    target.writeByte(uint16_t(dstOff + step), source.readByte(uint16_t(srcOff + step)));
  }
}

void ScreenServices::PaintAttribute(int16_t page, int16_t row, int16_t col, int16_t attr,
                                    int16_t count) {
  if (!ValidPage(page) || count <= 0) return;
  VideoAccess v = video();
  const uint16_t start = CellOffset(page, row, col);
  // The attribute is the odd byte of a cell; the character before it is left alone.
  for (int i = 0; i < count; ++i) v.writeByte(uint16_t(start + 2 * i + 1), uint8_t(attr));
}

void ScreenServices::PrintText(std::string_view text, int16_t page, int16_t row, int16_t col,
                               int16_t attr) {
  if (!ValidPage(page) || text.empty()) return;
  VideoAccess v = video();
  // Page 1, row 2, column 3 gives 160 + 4 + 4096 = 4260. Text longer than the row runs on into the
  // next one.
  const uint16_t start = CellOffset(page, row, col);
  for (size_t i = 0; i < text.size(); ++i) {
    v.writeWord(uint16_t(start + 2 * i), Cell(uint8_t(text[i]), attr));
  }
}

void ScreenServices::ReadScreenText(std::string& text, int16_t page, int16_t row, int16_t col,
                                    int16_t count) {
  if (!ValidPage(page) || count <= 0 || text.empty()) return;
  VideoAccess v = video();
  // The string is never grown: its size on entry caps the read, and characters beyond n keep their
  // old value.
  const size_t n = std::min<size_t>(size_t(count), text.size());
  const uint16_t start = CellOffset(page, row, col);
  for (size_t i = 0; i < n; ++i) text[i] = char(v.readByte(uint16_t(start + 2 * i)));
}

void ScreenServices::ReadScreenCell(int16_t row, int16_t col, int16_t& ch, int16_t& attr) {
  auto& memory = context_.machine.memory();
  const uint8_t page = memory.read8(pc::Far{0x0040, 0x0062});
  // The BIOS column count sets the row length, so 80 columns give 160 bytes instead of relying on
  // the default.
  const uint16_t rowBytes = uint16_t(memory.read16(pc::Far{0x0040, 0x004A}) * 2);
  uint16_t word = 0;
  if (EquipmentSaysMono(context_.machine)) {
    word = VideoAccess(context_.machine, MONO_SEGMENT, false)
               .readWord(CellOffset(0, row, col, rowBytes));
  } else {
    // The BIOS rows byte stays zero on adapters without an EGA-type BIOS; those get the retrace
    // wait.
    const bool wait = memory.read8(pc::Far{0x0040, 0x0084}) == 0;
    word = VideoAccess(context_.machine, COLOUR_SEGMENT, wait)
               .readWord(CellOffset(page, row, col, rowBytes));
  }
  ch = int16_t(word & 0xFF);
  attr = int16_t(word >> 8);
}

// Cells lie in the buffer row by row without gaps, two bytes each, so a restore needs the same
// rectangle shape as the save. A rectangle with bottom above top, or right before left, moves
// nothing.
void ScreenServices::copyRect(bool save, uint16_t rowBytes, int16_t page, int16_t top, int16_t left,
                              int16_t bottom, int16_t right, pc::Far buffer) {
  VideoAccess v = video();
  auto& memory = context_.machine.memory();
  uint16_t at = buffer.off;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col, at = uint16_t(at + 2)) {
      const uint16_t cell = CellOffset(page, int16_t(row), int16_t(col), rowBytes);
      const pc::Far slot{buffer.seg, at};
      if (save) {
        memory.write16(slot, v.readWord(cell));
      } else {
        v.writeWord(cell, memory.read16(slot));
      }
    }
  }
}

void ScreenServices::SaveRect(int16_t cellsPerRow, int16_t top, int16_t left, int16_t bottom,
                              int16_t right, uint16_t bufferSeg, uint16_t bufferOff) {
  copyRect(true, uint16_t(cellsPerRow * 2), 0, top, left, bottom, right,
           pc::Far{context_.resolve(bufferSeg), bufferOff});
}

void ScreenServices::RestoreRect(int16_t cellsPerRow, int16_t top, int16_t left, int16_t bottom,
                                 int16_t right, uint16_t bufferSeg, uint16_t bufferOff) {
  copyRect(false, uint16_t(cellsPerRow * 2), 0, top, left, bottom, right,
           pc::Far{context_.resolve(bufferSeg), bufferOff});
}

void ScreenServices::SetCursor(int16_t page, int16_t row, int16_t col, int16_t visible,
                               int16_t startLine, int16_t endLine) {
  pc::Machine& m = context_.machine;
  pc::Regs r;
  r.setAh(0x03);
  r.setBh(uint8_t(page));
  m.int86(VIDEO_INTERRUPT, r);
  uint8_t curRow = r.dh(), curCol = r.dl();
  // Row or column 0 keeps the position just read from the BIOS; other values drop from 1-based to
  // the BIOS's 0-based count.
  if (row != 0) curRow = uint8_t(row - 1);
  if (col != 0) curCol = uint8_t(col - 1);

  pc::Regs shape;
  shape.setAh(0x01);
  // Start line in the high byte, end line in the low one: 6 and 7 give 0607h. The hidden shape
  // 1600h starts below the character cell.
  shape.cx = visible == 0 ? 0x1600 : uint16_t((uint8_t(startLine) << 8) | uint8_t(endLine));
  m.int86(VIDEO_INTERRUPT, shape);

  pc::Regs position;
  position.setAh(0x02);
  position.setBh(uint8_t(page));
  position.setDh(curRow);
  position.setDl(curCol);
  m.int86(VIDEO_INTERRUPT, position);
}

}  // namespace devices
