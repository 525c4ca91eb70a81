#pragma once
// Fixed-position fields of the date and time texts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace calcmod {

// Up to `count` characters from `first` on; empty when the text is shorter.
std::string_view TextField(std::string_view text, std::size_t first, std::size_t count);

// The last two characters of "00" followed by the digits of v (0 <= v).
std::string TwoDigits(int64_t v);

}  // namespace calcmod
