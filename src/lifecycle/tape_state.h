#pragma once
// The tape's own variables, kept across activations in the program image:
// the first two lines of the program's life fill rows 6 and 7, every later
// line scrolls.

#include <cstdint>

namespace lifecycle {

struct TapeState {
  int16_t TapeRow = 0;    // row of the next tape line: 0 at start, then 6 or 7
  int16_t TapeLines = 0;  // tape lines written, at most 3
  int16_t LogStatus = 0;  // not 0: a log error message is on the display line
};

}  // namespace lifecycle
