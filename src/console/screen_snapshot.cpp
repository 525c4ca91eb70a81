#include "console/screen_snapshot.h"

#include "pc/bios/bios_data_area.h"
#include "pc/bios/video.h"

#include "console/cp437.h"

namespace console {

namespace {

constexpr pc::Far Bda(uint16_t offset) {
  return pc::BiosDataArea::at(offset);
}
constexpr uint8_t MONO_MODE = 7;
constexpr uint8_t HIDDEN_START_LINE = 0x20;
}  // namespace

void SnapshotScreen(const pc::Memory& memory, TextScreen& screen) {
  const uint8_t mode = memory.read8(Bda(pc::bda::VIDEO_MODE)) & 0x7F;
  const bool text = mode <= 3 || mode == MONO_MODE;
  screen.monochrome = mode == MONO_MODE;
  if (!text) {
    for (auto& row : screen.cells) row.fill(Cell{' ', 0x07});
    screen.cursor.startLine = HIDDEN_START_LINE;
    return;
  }
  const uint16_t columns = memory.read16(Bda(pc::bda::VIDEO_COLUMNS));
  const uint16_t pageOffset = memory.read16(Bda(pc::bda::VIDEO_PAGE_OFFSET));
  const uint8_t page = memory.read8(Bda(pc::bda::ACTIVE_PAGE)) & 7;
  const uint32_t base =
      pc::Far{screen.monochrome ? pc::MONO_TEXT_SEGMENT : pc::COLOUR_TEXT_SEGMENT, 0}.linear() +
      pageOffset;
  const int width = columns >= 80 ? 80 : columns;
  const auto cells = memory.view(base, uint32_t(SCREEN_ROWS) * columns * 2);
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    for (int col = 0; col < SCREEN_COLS; ++col) {
      if (col >= width) {
        screen.cells[row][col] = Cell{' ', 0x07};
        continue;
      }
      const size_t at = (size_t(row) * columns + col) * 2;
      screen.cells[row][col] = Cell{cells[at], cells[at + 1]};
    }
  }
  const uint16_t position = memory.read16(Bda(uint16_t(pc::bda::CURSOR_POSITIONS + 2 * page)));
  screen.cursor.col = uint8_t(position);
  screen.cursor.row = uint8_t(position >> 8);
  screen.cursor.endLine = memory.read8(Bda(pc::bda::CURSOR_END));
  screen.cursor.startLine = memory.read8(Bda(pc::bda::CURSOR_START));
}

std::string ScreenText(const TextScreen& screen) {
  std::string text;
  for (const auto& row : screen.cells) {
    int end = SCREEN_COLS;
    while (end > 0 && (row[end - 1].ch == ' ' || row[end - 1].ch == 0)) --end;
    if (end == 0) continue;
    for (int col = 0; col < end; ++col) text += Cp437ToUtf8(row[col].ch);
    text += '\n';
  }
  return text;
}

}  // namespace console
