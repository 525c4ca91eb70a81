/*
 * Lights or unlights a keypad key by rewriting the attributes already on the screen. Nothing here
 * records which key is lit, so callers must pair their toggles. ToggleKey takes the one-row or the
 * three-row path, and both pass each cell through ToggledAttribute.
 */
#include "engine/key_highlight.h"

#include "devices/screen_services.h"

namespace engine {

uint8_t ToggledAttribute(uint8_t attr, bool monochrome) {
  if (monochrome && attr == 0x09) return 0x0F;
  int swapped = ((attr & 0x0F) << 4) | (attr >> 4);
  const bool wasBlinking = (attr & 0x80) != 0;
  const bool nowBlinking = (swapped & 0x80) != 0;
  if (!wasBlinking && nowBlinking) {
    // 1Eh swaps to E1h, which would blink; clearing bit 7 and adding 8 gives 69h, and toggling
    // that gives 1Eh again.
    swapped = (swapped ^ 0x80) + 8;
  } else if (wasBlinking && !nowBlinking) {
    swapped = (swapped ^ 0x80) - 8;
  }
  if (monochrome && swapped == 0x78) swapped = 0x09;
  return static_cast<uint8_t>(swapped);
}

void ToggleKeyHighlight(KeypadIo& io, int16_t row, int16_t col, uint16_t videoSegment) {
  const bool monochrome = videoSegment == devices::MONO_SEGMENT;
  for (int16_t c = col; c < col + KEY_WIDTH; ++c) {
    uint8_t ch = 0;
    uint8_t attr = 0;
    io.ReadScreenCell(row, c, ch, attr);
    io.PaintAttribute(row, c, ToggledAttribute(attr, monochrome));
  }
}

void ToggleTallKey(KeypadIo& io, uint16_t videoSegment, int16_t& CursorRow) {
  for (int16_t row = EQUALS_TOP_ROW; row <= EQUALS_BOTTOM_ROW; ++row) {
    ToggleKeyHighlight(io, row, EQUALS_COL, videoSegment);
  }
  CursorRow = EQUALS_TOP_ROW;
}

void ToggleKey(KeypadIo& io, KeyPosition p, uint16_t videoSegment) {
  if (IsEqualsKey(p)) {
    // p is a copy, so the caller's cursor row stays unchanged.
    ToggleTallKey(io, videoSegment, p.row);
  } else {
    ToggleKeyHighlight(io, p.row, p.col, videoSegment);
  }
}

}  // namespace engine
