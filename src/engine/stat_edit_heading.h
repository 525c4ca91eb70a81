#pragma once
// The heading that takes the place of the status line while a statistics
// edit mode is active (-1 add, 1 delete #'s, 2 delete all); empty for 0.

#include <cstdint>
#include <string_view>

namespace engine {

std::string_view StatEditHeading(int16_t mode);

}  // namespace engine
