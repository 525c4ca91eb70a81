#pragma once
// The messages a failed log write puts on the display line, each 25
// characters long.

#include <cstdint>
#include <string>
#include <string_view>

namespace lifecycle {

// "Disk Full" for status 10, else "DOS" + errorWord + ":" + the status as a
// number text.
std::string FileErrorMessage(int16_t status, std::string_view errorWord);
// The text of the first set fault bit of a PrinterStatus, in the order
// time-out, I/O error, not selected, out of paper, no acknowledge, busy.
std::string PrinterErrorMessage(int16_t printerStatus);

}  // namespace lifecycle
