/*
 * Turns the video fields of the BIOS data area into the active page's address and shape, then
 * reads that page's cells from memory as UTF-8 text.
 */
#include "pc/bios/text_page.h"

#include "pc/bios/bios_data_area.h"
#include "pc/bios/video.h"
#include "pc/code_page_437.h"

namespace pc {
namespace {

constexpr Far Bda(uint16_t offset) {
  return BiosDataArea::at(offset);
}

}  // namespace

TextPageLayout ReadTextPageLayout(const Memory& memory) {
  TextPageLayout layout;
  // Bit 7 is not part of the mode number: 83h reads as mode 03h.
  const uint8_t mode = memory.read8(Bda(bda::VIDEO_MODE)) & 0x7F;
  layout.text = IsTextMode(mode);
  layout.monochrome = mode == MONO_MODE;
  if (!layout.text) return layout;
  layout.columns = memory.read16(Bda(bda::VIDEO_COLUMNS));
  layout.page = memory.read8(Bda(bda::ACTIVE_PAGE)) & 7;
  // The page offset alone places the page; the page number plays no part.
  layout.base = Far{layout.monochrome ? MONO_TEXT_SEGMENT : COLOUR_TEXT_SEGMENT, 0}.linear() +
                memory.read16(Bda(bda::VIDEO_PAGE_OFFSET));
  return layout;
}

std::string ActivePageText(const Memory& memory) {
  const TextPageLayout layout = ReadTextPageLayout(memory);
  std::string text;
  if (!layout.text) return text;
  for (int row = 0; row < TEXT_ROWS; ++row) {
    const auto bytes = memory.view(layout.rowStart(row), layout.rowBytes());
    // Cells are character then attribute, so a coloured blank still counts as blank.
    size_t end = bytes.size() / 2;
    while (end > 0 && (bytes[(end - 1) * 2] == ' ' || bytes[(end - 1) * 2] == 0)) --end;
    // Skipped rows leave no empty line, so line numbers can differ from screen rows.
    if (end == 0) continue;
    for (size_t col = 0; col < end; ++col) text += Cp437ToUtf8(bytes[col * 2]);
    text += '\n';
  }
  return text;
}

}  // namespace pc
