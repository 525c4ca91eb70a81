/*
 * Keeps the machine's text page and BIOS cursor in step with a host program's screen. Each show
 * first follows the text mode's size, then copies the changed rows into video memory and hands the
 * same bytes to the host layer, and last moves the cursor through int 10h. The size check has to
 * come first, since the copy, the mirror's origin and the cursor all use the size it stores.
 */
#include "bridge/child_page.h"

#include <algorithm>
#include <span>

#include "pc/bios/bios_data_area.h"
#include "pc/bios/video.h"

namespace bridge {

namespace {

constexpr uint16_t HIDDEN_CURSOR = 0x2000;
constexpr uint16_t TEXT_WINDOW_BYTES = 4 * pc::TEXT_PAGE_BYTES;
constexpr int BIOS_POSITION_MAX = 0xFF;

pc::Far Bda(uint16_t offset) {
  return pc::BiosDataArea::at(offset);
}

bool TextMode(const pc::Memory& memory) {
  const uint8_t mode = memory.read8(Bda(pc::bda::VIDEO_MODE)) & 0x7F;
  return pc::IsTextMode(mode);
}

// The remainder keeps the page's start inside the text window, and the view ends where the window
// does, so it may be shorter than a full page.
std::span<uint8_t> ActivePage(pc::Memory& memory) {
  const bool mono = (memory.read8(Bda(pc::bda::VIDEO_MODE)) & 0x7F) == pc::MONO_MODE;
  const uint16_t offset = memory.read16(Bda(pc::bda::VIDEO_PAGE_OFFSET)) % TEXT_WINDOW_BYTES;
  const uint32_t base =
      pc::Far{mono ? pc::MONO_TEXT_SEGMENT : pc::COLOUR_TEXT_SEGMENT, 0}.linear() + offset;
  return memory.view(base, TEXT_WINDOW_BYTES - offset);
}

}  // namespace

ChildPage::ChildPage(pc::Machine& machine, ChildScreen& screen, Resized resized)
    : machine_(machine),
      screen_(screen),
      resized_(std::move(resized)),
      size_(screen.size()),
      shape_(machine.memory().read16(Bda(pc::bda::CURSOR_END))) {}

// A zero in the BIOS data area means the value is not kept there; 49 gives 50 rows.
PtySize ChildPage::TextSize(const pc::Memory& memory) {
  const int cols = memory.read16(Bda(pc::bda::VIDEO_COLUMNS));
  const int rowsMinus1 = memory.read8(Bda(pc::bda::VIDEO_ROWS_MINUS_1));
  return {rowsMinus1 ? rowsMinus1 + 1 : 25, cols ? cols : 80};
}

pc::Regs ChildPage::video(pc::Regs r) {
  machine_.int86(0x10, r);
  return r;
}

void ChildPage::show(bool all) {
  pc::Memory& memory = machine_.memory();
  if (!TextMode(memory)) return;
  if (followTextSize()) all = true;
  // The page is written only when some of it changed: a write wakes the
  // machine as a program that draws, at every tick.
  if (all || mirroredRowChanged()) {
    const std::span<uint8_t> page = ActivePage(memory);
    screen_.copyChanged(page, size_, all);
    mirrorOnLayer(page);
  }
  // From screen to page position: with a 50x132 screen and a 25x80 page the origin is 12, 26, so a
  // cursor at 20, 30 lands at 8, 4 and DX is 0804h.
  ChildCursor cursor = screen_.cursor();
  const ChildCursor origin = screen_.mirrorOrigin(size_);
  cursor.row -= origin.row;
  cursor.col -= origin.col;
  if (cursor.row < 0 || cursor.col < 0 || cursor.row >= size_.rows || cursor.col >= size_.cols) {
    cursor = {0, 0, false};
  }
  pc::Regs r;
  r.setAh(0x02);
  r.setBh(memory.read8(Bda(pc::bda::ACTIVE_PAGE)));
  // The screen's cursor is on it (the screen follows the text size above). The
  // BIOS keeps a row and a column in a byte each; a wider text size the BIOS data
  // area may claim must not carry the column into the row.
  const int row = std::min(cursor.row, BIOS_POSITION_MAX);
  const int col = std::min(cursor.col, BIOS_POSITION_MAX);
  r.dx = uint16_t(row << 8 | col);
  video(r);
  // The shape is set only when visibility flips, not at each call.
  if (cursor.visible != cursorVisible_) {
    cursorVisible_ = cursor.visible;
    setCursorShape(cursor.visible ? shape_ : HIDDEN_CURSOR);
  }
}

// In a graphics mode the old size stays, so the change is noticed once a text mode is back.
bool ChildPage::followTextSize() {
  const PtySize now = TextSize(machine_.memory());
  if (now == size_ || !TextMode(machine_.memory())) return false;
  size_ = now;
  // With a host size the screen keeps its own, but the result is still true: the centre has moved
  // and the whole page must be copied.
  if (!hostSize_) {
    screen_.resize(now);
    if (resized_) resized_(now);
  }
  return true;
}

void ChildPage::setHostSize(PtySize size) {
  if (hostSize_ == size) return;
  // Stored even when the screen already has this size, as it stops followTextSize from resizing
  // the screen later.
  hostSize_ = size;
  if (screen_.size() == size) return;
  screen_.resize(size);
  if (resized_) resized_(size);
}

// Looks only at rows the page can show: for 50 rows on a page of 25, rows 12 to 36.
bool ChildPage::mirroredRowChanged() const {
  const ChildCursor origin = screen_.mirrorOrigin(size_);
  const int rows = std::min(size_.rows, screen_.size().rows - origin.row);
  for (int row = 0; row < rows; ++row)
    if (screen_.rowChanged(origin.row + row)) return true;
  return false;
}

void ChildPage::mirrorOnLayer(std::span<const uint8_t> page) {
  if (!layer_) return;
  const size_t bytes = size_t(size_.rows) * size_t(size_.cols) * 2;
  // A page cut short by the window's end leaves the layer's earlier mirror in place.
  if (page.size() < bytes) return;
  layer_->setMirror(page.first(bytes));
}

void ChildPage::setCursorShape(uint16_t shape) {
  pc::Regs r;
  r.setAh(0x01);
  r.cx = shape;
  video(r);
}

}  // namespace bridge
