#pragma once

#include <cstdint>
#include <vector>

#include "console/input_event.h"

namespace console {

// The scan codes that type a TEXT event on the PC as a PC user would: each
// character that code page 437 has as Alt + its code in decimal on the numeric
// keypad (the BIOS makes the character when Alt goes up), with the modifier keys
// held at the text released around it so that only Alt is down; a character the
// code page lacks has no way in and is left out.
std::vector<uint8_t> AltKeypadCodes(const InputEvent& text);

}  // namespace console
