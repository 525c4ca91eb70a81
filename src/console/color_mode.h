#pragma once

#include <cstdint>

namespace console {

// What the terminal can show. NONE means no colour at all: the caller then gives
// the machine a monochrome adapter, and the renderer uses bold, underline and reverse.
enum class ColorMode : uint8_t { NONE, ANSI16, COLOR256, TRUECOLOR };

// From the environment: COLORTERM "truecolor" or "24bit" (or a TERM ending in
// "-direct") gives TRUECOLOR; a TERM containing "256color" gives COLOR256; TERM unset,
// empty, "dumb", a DEC VT or a "-m"/"-mono" entry gives NONE; anything else ANSI16.
// Null pointers stand for unset variables.
ColorMode DetectColorMode(const char* term, const char* colorTerm);

// False for TERM "dumb", a terminal that cannot move the cursor and so cannot
// show the machine's screen. An unset TERM is given the benefit of the doubt.
bool CanDrawScreen(const char* term);

}  // namespace console
