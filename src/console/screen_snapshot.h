#pragma once
// Reads the machine's active text page and cursor the way the video hardware
// would show them, as a TextScreen for the renderer.

#include <cstdint>

#include "console/text_screen.h"
#include "pc/bios/text_page.h"
#include "pc/memory.h"

namespace console {

// Where the active page lies (pc/bios/text_page.h).
using ScreenLayout = pc::TextPageLayout;

inline ScreenLayout ReadScreenLayout(const pc::Memory& memory) {
  return pc::ReadTextPageLayout(memory);
}
// One row of the page, or a blank row in a graphics mode.
void SnapshotRow(const pc::Memory& memory, const ScreenLayout& layout, int row, TextScreen& screen);
// The cursor position of the active page (0050 + 2 x page) and its shape (0060/0061);
// hidden in a graphics mode.
void SnapshotCursor(const pc::Memory& memory, const ScreenLayout& layout, TextScreen& screen);

// The whole screen: a graphics mode shows as a blank screen with the cursor hidden.
void SnapshotScreen(const pc::Memory& memory, TextScreen& screen);

}  // namespace console
