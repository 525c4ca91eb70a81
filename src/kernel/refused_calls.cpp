#include "kernel/refused_calls.h"

#include <array>

namespace kernel {

namespace {

struct CodeGroup {
  uint8_t code;
  std::initializer_list<uint8_t> functions;
};

// Every function from 00h to 62h not listed answers 01h, and so does any
// function above 62h (an unknown function, as DOS itself would say).
constexpr uint8_t DEFAULT_CODE = 0x01;
constexpr uint8_t LAST_LISTED = 0x62;

const CodeGroup GROUPS[] = {
    {0xFF, {0x0F, 0x10, 0x11, 0x12, 0x13, 0x16, 0x17, 0x23, 0x29, 0x2B, 0x2D, 0x36}},
    {0x00, {0x19, 0x30, 0x4D, 0x54, 0x59}},
    {0x02, {0x4E}},
    {0x03, {0x3B}},
    {0x04, {0x45, 0x5A, 0x5B}},
    {0x05, {0x39, 0x3A, 0x3C, 0x3D, 0x3F, 0x40, 0x41, 0x43, 0x44, 0x56, 0x5C}},
    {0x06, {0x3E, 0x42, 0x46, 0x57}},
    {0x07, {0x2A}},
    {0x08, {0x48, 0x4A, 0x4B}},
    {0x09, {0x49}},
    {0x0F, {0x1B, 0x1C, 0x47}},
    {0x12, {0x4F}},
};

std::array<uint8_t, LAST_LISTED + 1> BuildTable() {
  std::array<uint8_t, LAST_LISTED + 1> table{};
  table.fill(DEFAULT_CODE);
  for (const CodeGroup& group : GROUPS)
    for (const uint8_t function : group.functions) table[function] = group.code;
  return table;
}

}  // namespace

uint8_t RefusedCallCode(uint8_t function) {
  static const std::array<uint8_t, LAST_LISTED + 1> TABLE = BuildTable();
  return function <= LAST_LISTED ? TABLE[function] : DEFAULT_CODE;
}

}  // namespace kernel
