#pragma once
// The date and time modes: DateDiff, DateMath, TimeDiff and TimeMath. The
// digit keys fill the mask "mm/dd/yyyy" or "hh:mm:ss", + and - move to the
// next item, = computes.

#include <cstdint>

#include "engine/calculator.h"
#include "engine/key_result.h"

namespace engine {

// Keys 71 (Date) and 72 (Time): enter the mode or switch Diff / Math.
KeyResult DateTimeModeKey(Calculator& c, int16_t key);
// A digit while DateMode or TimeMode is set.
KeyResult DateTimeDigit(Calculator& c, char digit);
// An operator or the = key (20, 25, 30, 35, 40) while DateMode or TimeMode is set.
KeyResult DateTimeOperator(Calculator& c, int16_t key);

}  // namespace engine
