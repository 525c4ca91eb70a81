#pragma once
// The text rules of the Fix n display: after the equals key a result text is
// brought to exactly F decimals (rounding the value where the text has more),
// an exponent text has only its mantissa rounded or padded. The engine's
// FormatFix applies the outcome to its state and shows the line.

#include <cstdint>
#include <string>

#include "calcmod/function_codes.h"

namespace calcmod {

// Texts of this length or longer are neither rewritten nor shown.
inline constexpr std::size_t FIX_TEXT_LIMIT = 26;

struct FixOutcome {
  bool shown = false;  // false: leave the display line as it is
  std::string text;    // the new display text
  double value = 0;    // the new display value (rounded in some cases)
};

// text and value are the current display text and value, fixDigits is -1 for
// Float or 0 to 15, keyCode the key just handled.
FixOutcome FormatFixText(const std::string& text, double value, int16_t fixDigits, int16_t keyCode);

}  // namespace calcmod
