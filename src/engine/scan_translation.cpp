#include <array>
#include <cstddef>
#include <span>
#include <utility>

#include "engine/scan_codes.h"

namespace engine {
namespace {

using ScanPair = std::pair<int16_t, int16_t>;

// Shift + 1, 2, 6, 9, 0, 8 and "=": the keypad keys of the characters they type.
constexpr std::array<ScanPair, 7> SHIFTED = {{
    {2, 253},
    {3, 254},
    {7, 255},
    {10, 26},
    {11, 27},
    {9, 55},
    {13, 78},
}};

// Main-keyboard minus, period, backslash and "=".
constexpr std::array<ScanPair, 4> ALWAYS = {{{12, 74}, {52, 83}, {43, 53}, {13, 28}}};

int16_t Lookup(std::span<const ScanPair> table, int16_t scan) {
  for (const auto& [from, to] : table) {
    if (from == scan) return to;
  }
  return scan;
}

}  // namespace

int16_t TranslateScan(int16_t scan, int16_t ch, int16_t shift) {
  // Keys without a scan code of their own (number pad Enter and slash on some keyboards).
  if (scan == 0 || scan == 0xE0) {
    if (ch == 13) scan = SCAN_ENTER;
    if (ch == 47) scan = 53;
  }
  if (shift != SHIFT_NONE) scan = Lookup(SHIFTED, scan);
  return Lookup(ALWAYS, scan);
}

}  // namespace engine
