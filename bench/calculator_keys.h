#pragma once
// A realistic mix of keys for the open calculator, as a terminal sends them: digits,
// operators, =, a function by click, cursor moves and Backspace. Every key changes
// what the screen shows, and a whole round leaves the display as it found it after
// the first round.
#include <iterator>
#include <string_view>

namespace bench {

// The screen's cells as the terminal counts them (from 1): the 7 key, SIN and clear.
inline constexpr std::string_view CLICK_7 = "\x1b[<0;17;17M\x1b[<0;17;17m";
inline constexpr std::string_view CLICK_SIN = "\x1b[<0;17;9M\x1b[<0;17;9m";
inline constexpr std::string_view CLICK_CLEAR = "\x1b[<0;35;7M\x1b[<0;35;7m";

inline constexpr std::string_view CALCULATOR_MIX[] = {
    "1", "2",      "+", "3",    "4",      "=",     CLICK_SIN, "*",      "2",      "=",
    "!", "\x1b[A", "5", "\x7f", "\x1b[D", CLICK_7, "-",       "\x1b[B", "\x1b[C", CLICK_CLEAR};
inline constexpr size_t CALCULATOR_MIX_KEYS = std::size(CALCULATOR_MIX);

}  // namespace bench
