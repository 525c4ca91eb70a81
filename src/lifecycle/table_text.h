#pragma once
// Table lines written in UTF-8 (as a text editor of today saves them) shown in code
// page 437, the PC's character set. A file that is not UTF-8 is a DOS file and is
// used byte for byte.

#include <span>
#include <string>
#include <string_view>

namespace lifecycle {

// Every line is well-formed UTF-8 and at least one holds a character beyond ASCII.
bool IsUtf8BeyondAscii(std::span<const std::string> lines);

// The line in code page 437: each character as itself where the code page has it,
// else its nearest spelling there ("ő" o, "€" EUR, curly quotes straight), else "?".
// `text` must be well-formed UTF-8.
std::string Utf8ToCp437(std::string_view text);

}  // namespace lifecycle
