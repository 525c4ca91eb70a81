#pragma once
// Small text helpers of the engine: trimming and the general number form of
// a value without its blanks.

#include <string>
#include <string_view>

namespace engine {

std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);
std::string_view Trim(std::string_view text);

}  // namespace engine
