#pragma once
// Code page 437, the PC's character set, as its character generator draws it:
// 00h is a blank, 01h-1Fh and 7Fh are the PC's glyphs (not control characters).

#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

char32_t Cp437ToUnicode(uint8_t ch);

// The UTF-8 bytes of the glyph of one code page 437 character (1 to 3 bytes).
std::string_view Cp437ToUtf8(uint8_t ch);

// The character of code page 437 whose glyph is `cp` (a blank is 20h), if it has one.
std::optional<uint8_t> UnicodeToCp437(char32_t cp);

}  // namespace pc
