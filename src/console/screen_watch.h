#pragma once
// Follows the machine's active text page by the memory's write counts: a row is
// read again only when a block of video memory under it was written since the
// last look, so that an unchanged screen costs a few counter reads, not a
// compare of every cell.

#include <array>
#include <cstdint>

#include "console/screen_snapshot.h"
#include "console/text_screen.h"
#include "pc/memory.h"

namespace console {

class ScreenWatch {
 public:
  // Brings `screen` (always the whole current screen) up to date and returns the
  // rows that were read again: every row the first time and after the page, mode
  // or width changed.
  RowSet refresh(const pc::Memory& memory, TextScreen& screen);
  // The next refresh reads every row.
  void invalidate() { valid_ = false; }

 private:
  struct Seen {
    uint32_t first = 0, last = 0;  // write counts of the first and last block of the row
  };
  Seen countsOf(const pc::Memory& memory, int row) const;

  bool valid_ = false;
  ScreenLayout layout_{};
  std::array<Seen, SCREEN_ROWS> seen_{};
};

}  // namespace console
