#pragma once
// Reads the machine's active text page and cursor the way the video hardware
// would show them, as a TextScreen for the renderer.

#include <string>

#include "console/text_screen.h"
#include "pc/memory.h"

namespace console {

// From the BIOS data area: mode (0040:0049), page offset (004E), cursor position
// of the active page (0050 + 2 x page) and shape (0060/0061). A graphics mode
// shows as a blank screen with the cursor hidden.
void SnapshotScreen(const pc::Memory& memory, TextScreen& screen);

// The screen's text for a terminal in UTF-8: one line per row that is not blank,
// without its trailing blanks.
std::string ScreenText(const TextScreen& screen);

}  // namespace console
