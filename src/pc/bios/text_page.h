#pragma once
// Where the active text page lies, from the BIOS data area, and what it says.

#include <cstdint>
#include <string>

#include "pc/memory.h"

namespace pc {

// The columns of a row that the screen shows.
inline constexpr uint16_t SHOWN_COLUMNS = 80;

// Where the active page lies: mode (0040:0049), columns (004A), page offset (004E)
// and active page (0062).
struct TextPageLayout {
  bool text = true;
  bool monochrome = false;
  uint16_t columns = SHOWN_COLUMNS;
  uint8_t page = 0;
  uint32_t base = 0;  // linear address of the page's first cell

  // The bytes of row `row` that the screen shows (cells beyond column 80 are not).
  uint32_t rowStart(int row) const { return base + uint32_t(row) * columns * 2; }
  uint32_t rowBytes() const {
    return uint32_t(columns >= SHOWN_COLUMNS ? SHOWN_COLUMNS : columns) * 2;
  }

  friend bool operator==(const TextPageLayout&, const TextPageLayout&) = default;
};

TextPageLayout ReadTextPageLayout(const Memory& memory);

// The active page's text in UTF-8: one line per row that is not blank (blanks and
// 00h), without its trailing blanks; "" in a graphics mode.
std::string ActivePageText(const Memory& memory);

}  // namespace pc
