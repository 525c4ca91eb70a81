#pragma once
// Reads the machine's active text page and cursor the way the video hardware
// would show them, as a TextScreen for the renderer.

#include <cstdint>
#include <string>

#include "console/text_screen.h"
#include "pc/memory.h"

namespace console {

// Where the active page lies, from the BIOS data area: mode (0040:0049), columns
// (004A), page offset (004E) and active page (0062).
struct ScreenLayout {
  bool text = true;
  bool monochrome = false;
  uint16_t columns = SCREEN_COLS;
  uint8_t page = 0;
  uint32_t base = 0;  // linear address of the page's first cell

  // The bytes of row `row` that the screen shows (cells beyond column 80 are not).
  uint32_t rowStart(int row) const { return base + uint32_t(row) * columns * 2; }
  uint32_t rowBytes() const { return uint32_t(columns >= SCREEN_COLS ? SCREEN_COLS : columns) * 2; }

  friend bool operator==(const ScreenLayout&, const ScreenLayout&) = default;
};

ScreenLayout ReadScreenLayout(const pc::Memory& memory);
// One row of the page, or a blank row in a graphics mode.
void SnapshotRow(const pc::Memory& memory, const ScreenLayout& layout, int row, TextScreen& screen);
// The cursor position of the active page (0050 + 2 x page) and its shape (0060/0061);
// hidden in a graphics mode.
void SnapshotCursor(const pc::Memory& memory, const ScreenLayout& layout, TextScreen& screen);

// The whole screen: a graphics mode shows as a blank screen with the cursor hidden.
void SnapshotScreen(const pc::Memory& memory, TextScreen& screen);

// The screen's text for a terminal in UTF-8: one line per row that is not blank,
// without its trailing blanks.
std::string ScreenText(const TextScreen& screen);

}  // namespace console
