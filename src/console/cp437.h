#pragma once

#include <cstdint>
#include <string_view>

#include "pc/code_page_437.h"

namespace console {

using pc::Cp437ToUnicode;

// The UTF-8 bytes of the glyph of one code page 437 character (1 to 3 bytes).
std::string_view Cp437ToUtf8(uint8_t ch);

}  // namespace console
