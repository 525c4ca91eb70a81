#pragma once
// What a DOS function refused by the pop-up's call filter answers in AL.

#include <cstdint>

namespace kernel {

uint8_t RefusedCallCode(uint8_t function);

}  // namespace kernel
