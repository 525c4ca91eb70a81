#pragma once

#include <cstdint>

namespace bridge {

// The code page 437 character that shows a Unicode character best: its own
// glyph where 437 has it, else a near one (a letter without its accent, a
// light line for a heavy or rounded one, straight quotes), else '?'.
uint8_t UnicodeToCp437(char32_t ch);

}  // namespace bridge
