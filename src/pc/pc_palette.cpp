/*
 * Converts colours between the PC's sixteen text colours, RGB, the 256-colour palette and ANSI
 * numbers. The 256-colour matches are worked out at compile time by squared RGB distance, so
 * PcColorTo256 only reads a table, while NearestPcColor searches on each call.
 */
#include "pc/pc_palette.h"

#include <array>

namespace pc {
namespace {

constexpr std::array<Rgb, 16> PC_PALETTE = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

constexpr std::array<uint8_t, 6> CUBE_LEVELS = {0, 95, 135, 175, 215, 255};

// Holds for indexes 16 to 255. Index 130 is cube 114, whose base-6 digits 3, 1, 0 give {175, 95,
// 0}; greys run from 8 at 232 to 238 at 255.
constexpr Rgb Xterm256Rgb(int index) {
  if (index >= 232) {
    auto level = static_cast<uint8_t>(8 + 10 * (index - 232));
    return {level, level, level};
  }
  int cube = index - 16;
  return {CUBE_LEVELS[cube / 36], CUBE_LEVELS[(cube / 6) % 6], CUBE_LEVELS[cube % 6]};
}

constexpr int DistanceSquared(Rgb a, Rgb b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

constexpr int Nearest256(Rgb colour) {
  int best = 16;
  // The strict comparison keeps the lowest index on a tie. PC colour 7, {170, 170, 170}, gets grey
  // 248 (level 168) rather than cube entry 145 (level 175).
  for (int i = 17; i < 256; ++i)
    if (DistanceSquared(Xterm256Rgb(i), colour) < DistanceSquared(Xterm256Rgb(best), colour))
      best = i;
  return best;
}

constexpr std::array<int, 16> BuildNearestTable() {
  std::array<int, 16> table{};
  for (int i = 0; i < 16; ++i) table[i] = Nearest256(PC_PALETTE[i]);
  return table;
}

constexpr std::array<int, 16> NEAREST_256 = BuildNearestTable();

// PC colour bits are blue 1, green 2, red 4; ANSI's are red 1, green 2, blue 4.
constexpr std::array<int, 8> PC_TO_ANSI = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

Rgb PcColorRgb(int pcColor) {
  return PC_PALETTE[pcColor & 0x0F];
}

int PcColorTo256(int pcColor) {
  return NEAREST_256[pcColor & 0x0F];
}

int PcColorToAnsi16(int pcColor) {
  // Bit 3, the bright bit, passes unchanged: PC 12 has low bits 4, which map to 1, giving ANSI 9.
  return PC_TO_ANSI[pcColor & 0x07] + (pcColor & 0x08);
}

int Ansi16ToPcColor(int ansi) {
  return PC_TO_ANSI[ansi & 0x07] + (ansi & 0x08);  // the swap of red and blue is its own inverse
}

int NearestPcColor(Rgb colour) {
  int best = 0;
  for (int i = 1; i < 16; ++i)
    if (DistanceSquared(PC_PALETTE[i], colour) < DistanceSquared(PC_PALETTE[best], colour))
      best = i;
  return best;
}

}  // namespace pc
