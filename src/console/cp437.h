#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// Code page 437 as the PC's character generator draws it: 00h is a blank,
// 01h-1Fh and 7Fh are the PC's glyphs (not control characters).
char32_t Cp437ToUnicode(uint8_t ch);

// The UTF-8 bytes of the glyph of one code page 437 character (1 to 3 bytes).
std::string_view Cp437ToUtf8(uint8_t ch);

}  // namespace console
