// Shows window 5 of a screen image file as the opened window looks in a terminal:
// UTF-8 text with ANSI colours (monochrome attributes as normal, bright, reverse and
// underline), the shadow darkened and the equals key highlighted.
//
//   calcscrn_capture IMAGE_FILE [mono]

#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "pc/code_page_437.h"

namespace {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
};

// PC colour numbers to ANSI colour numbers.
constexpr std::array<int, 8> ANSI = {0, 4, 2, 6, 1, 5, 3, 7};

std::string Sgr(uint8_t attr, bool mono) {
  if (mono) {
    std::string s = "\x1b[0";
    if (attr == 0x70) return s + ";7m";
    if (attr & 0x08) s += ";1";
    if ((attr & 0x07) == 0x01) s += ";4";
    return s + "m";
  }
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  return "\x1b[0;" + std::to_string(fg >= 8 ? 90 + ANSI[fg - 8] : 30 + ANSI[fg]) + ";" +
         std::to_string(40 + ANSI[bg]) + "m";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: calcscrn_capture IMAGE_FILE [mono]\n";
    return 2;
  }
  const bool mono = argc > 2 && std::string(argv[2]) == "mono";
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
  if (b.size() < 24) {
    std::cerr << argv[1] << ": not a screen image file\n";
    return 1;
  }
  std::array<std::array<Cell, 81>, 26> screen{};
  size_t at = b[20] | (b[21] << 8);
  for (int row = 1; row <= 24; ++row) {
    for (int col = 8; col <= 72 && at + 1 < b.size(); ++col, at += 2) {
      screen[row][col] = {b[at], b[at + 1]};
    }
  }
  // The shadow right of and below the window, as the opening leaves it.
  auto shade = [&](int row, int col) {
    int a = (screen[row][col].attr & 0x0F) - 8;
    screen[row][col].attr = static_cast<uint8_t>(a < 1 ? 8 : a);
  };
  for (int row = 2; row <= 24; ++row) shade(row, 73), shade(row, 74);
  for (int col = 10; col <= 74; ++col) shade(25, col);
  // The tall equals key is highlighted at the first opening.
  for (int row = 21; row <= 23; ++row) {
    for (int col = 34; col <= 38; ++col) {
      const uint8_t a = screen[row][col].attr;
      int swapped = ((a & 0x0F) << 4) | (a >> 4);
      if (!(a & 0x80) && (swapped & 0x80)) swapped = (swapped ^ 0x80) + 8;
      if (mono && swapped == 0x78) swapped = 0x09;
      screen[row][col].attr = static_cast<uint8_t>(swapped);
    }
  }
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      std::cout << Sgr(screen[row][col].attr, mono) << pc::Cp437ToUtf8(screen[row][col].ch);
    }
    std::cout << "\x1b[0m\n";
  }
  return 0;
}
