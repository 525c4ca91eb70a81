/*
 * Copies the active text page and its cursor out of the machine's memory into a TextScreen.
 * SnapshotScreen reads the layout once and passes it to the row and cursor steps, so both work
 * from the same page and mode.
 */
#include "console/screen_snapshot.h"

#include "pc/bios/bios_data_area.h"
#include "pc/bios/video.h"

namespace console {

namespace {

constexpr pc::Far Bda(uint16_t offset) {
  return pc::BiosDataArea::at(offset);
}
constexpr uint8_t HIDDEN_START_LINE = 0x20;
}  // namespace

void SnapshotRow(const pc::Memory& memory, const ScreenLayout& layout, int row,
                 TextScreen& screen) {
  auto& cells = screen.cells[row];
  if (!layout.text) {
    cells.fill(Cell{' ', 0x07});
    return;
  }
  const int width = int(layout.rowBytes() / 2);
  const auto bytes = memory.view(layout.rowStart(row), layout.rowBytes());
  for (int col = 0; col < width; ++col) cells[col] = Cell{bytes[col * 2], bytes[col * 2 + 1]};
  // A 40-column row (80 bytes) leaves columns 40 to 79 to blank here; otherwise cells of an
  // earlier, wider frame would stay in the reused screen.
  for (int col = width; col < SCREEN_COLS; ++col) cells[col] = Cell{' ', 0x07};
}

void SnapshotCursor(const pc::Memory& memory, const ScreenLayout& layout, TextScreen& screen) {
  screen.monochrome = layout.monochrome;
  if (!layout.text) {
    // Only the start line changes; position and end line keep their earlier values.
    screen.cursor.startLine = HIDDEN_START_LINE;
    return;
  }
  const uint16_t position =
      memory.read16(Bda(uint16_t(pc::bda::CURSOR_POSITIONS + 2 * layout.page)));
  // The low byte is the column, the high byte the row: 0x0C05 gives row 12, column 5.
  screen.cursor.col = uint8_t(position);
  screen.cursor.row = uint8_t(position >> 8);
  screen.cursor.endLine = memory.read8(Bda(pc::bda::CURSOR_END));
  screen.cursor.startLine = memory.read8(Bda(pc::bda::CURSOR_START));
}

void SnapshotScreen(const pc::Memory& memory, TextScreen& screen) {
  const ScreenLayout layout = ReadScreenLayout(memory);
  for (int row = 0; row < SCREEN_ROWS; ++row) SnapshotRow(memory, layout, row, screen);
  SnapshotCursor(memory, layout, screen);
}

}  // namespace console
