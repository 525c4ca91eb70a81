#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace console {

inline constexpr int SCREEN_ROWS = 25;
inline constexpr int SCREEN_COLS = 80;

// One character cell of PC text memory.
struct Cell {
  uint8_t ch = ' ';     // code page 437
  uint8_t attr = 0x07;  // low nibble foreground, bits 4-6 background, bit 7 blink

  friend bool operator==(const Cell&, const Cell&) = default;
};
static_assert(sizeof(Cell) == 2, "rows of cells are compared as bytes");

// The cursor as the BIOS keeps it: position and the start/end scan lines of its shape.
struct CursorState {
  uint8_t row = 0;  // 0-based
  uint8_t col = 0;
  uint8_t startLine = 6;  // bit 5 set hides the cursor
  uint8_t endLine = 7;

  friend bool operator==(const CursorState&, const CursorState&) = default;
};

// A set of rows of the screen (those that may have changed, say).
using RowSet = std::bitset<SCREEN_ROWS>;

// A snapshot of the machine's active text page, as the renderer draws it.
struct TextScreen {
  std::array<std::array<Cell, SCREEN_COLS>, SCREEN_ROWS> cells{};
  CursorState cursor{};
  // A monochrome adapter: attributes mean normal, bright, reverse, underline, invisible.
  bool monochrome = false;

  Cell& at(int row, int col) { return cells[row][col]; }
  const Cell& at(int row, int col) const { return cells[row][col]; }
};

}  // namespace console
