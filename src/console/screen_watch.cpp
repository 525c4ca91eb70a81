/*
 * Decides from write counts which rows to copy again, while the cursor is read on each refresh.
 * The layout is compared first, since a row's counts mean something only for the addresses it had
 * when they were stored.
 */
#include "console/screen_watch.h"

namespace console {

ScreenWatch::Seen ScreenWatch::countsOf(const pc::Memory& memory, int row) const {
  const uint32_t start = layout_.rowStart(row);
  // Subtracting from the memory size, after the start is checked, avoids the overflow that start +
  // length could have.
  if (start >= pc::MEMORY_SIZE || layout_.rowBytes() > pc::MEMORY_SIZE - start)
    return {};  // reading the row reports the fault
  const uint32_t end = start + (layout_.rowBytes() ? layout_.rowBytes() - 1 : 0);
  return {memory.writeCount(start >> pc::Memory::WRITE_BLOCK_SHIFT),
          memory.writeCount(end >> pc::Memory::WRITE_BLOCK_SHIFT)};
}

RowSet ScreenWatch::refresh(const pc::Memory& memory, TextScreen& screen) {
  const ScreenLayout layout = ReadScreenLayout(memory);
  RowSet rows;
  if (!valid_ || !(layout == layout_)) {
    layout_ = layout;
    valid_ = true;
    rows.set();
  }
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    if (!layout_.text) continue;
    const Seen now = countsOf(memory, row);
    if (now.first != seen_[row].first || now.last != seen_[row].last) rows.set(size_t(row));
    // Stored even when all rows are already marked, so the next refresh has counts to compare
    // with.
    seen_[row] = now;
  }
  for (int row = 0; row < SCREEN_ROWS; ++row)
    if (rows.test(size_t(row))) SnapshotRow(memory, layout_, row, screen);
  SnapshotCursor(memory, layout_, screen);
  return rows;
}

}  // namespace console
