#pragma once
// The parking option of the command line: "DISK", "DOS" or "EMS", in any case and
// exactly so; any other text asks for no residency.

#include <string>
#include <string_view>

namespace lifecycle {

// The option in `text`, the command tail as GetCommandTail gives it (its one
// leading blank skipped), in upper case; empty when the text names none.
std::string SwapOptionOf(std::string_view text);

// The same for a command tail as DOS holds it, so that the command line can
// tell what the program will make of it before the machine starts.
std::string SwapOptionOfTail(std::string_view commandTail);

}  // namespace lifecycle
