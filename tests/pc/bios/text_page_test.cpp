/*
 * Checks how ActivePageText turns the character cells of a text page in the machine's memory into
 * UTF-8 lines. Each test starts from a ColourPage, which sets up a blank 80 by 25 page in mode 3,
 * and puts characters into its cells.
 */
#include "pc/bios/text_page.h"

#include <gtest/gtest.h>

#include <string_view>

#include "pc/bios/bios_data_area.h"
#include "pc/bios/video.h"

namespace pc {
namespace {

struct ColourPage {
  Memory memory;
  ColourPage() {
    memory.write8(BiosDataArea::at(bda::VIDEO_MODE), 3);
    memory.write16(BiosDataArea::at(bda::VIDEO_COLUMNS), 80);
    for (int cell = 0; cell < 80 * 25; ++cell)
      memory.write16(Far{COLOUR_TEXT_SEGMENT, uint16_t(cell * 2)}, 0x0720);
  }
  // Writes character bytes only, so attributes stay 07h; row 2, column 0 is offset 320.
  void put(int row, std::string_view text) {
    for (size_t col = 0; col < text.size(); ++col)
      memory.write8(Far{COLOUR_TEXT_SEGMENT, uint16_t((row * 80 + int(col)) * 2)},
                    uint8_t(text[col]));
  }
};

TEST(ActivePageText, RowsWithTextInUtf8WithoutTrailingBlanks) {
  ColourPage page;
  page.put(0, "\xC9\xCD\xBB");  // a frame's top: code page 437, not raw bytes
  page.put(2, " Error 6   ");
  page.put(3, std::string_view("x\0\0", 3));  // 00h shows as a blank too
  // Split because \xF64 would read as one hex escape.
  page.put(24,
           "3\xF6"
           "4 = 0.75");
  // Blank row 1 adds no empty line.
  EXPECT_EQ(ActivePageText(page.memory),
            "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n"
            " Error 6\n"
            "x\n"
            "3\xC3\xB7"
            "4 = 0.75\n");
}

TEST(ActivePageText, BlankOrGraphicsScreenGivesNoText) {
  ColourPage page;
  EXPECT_EQ(ActivePageText(page.memory), "");
  page.put(5, "drawn");
  // The text stays in memory, so only the mode empties the result.
  page.memory.write8(BiosDataArea::at(bda::VIDEO_MODE), 0x12);
  EXPECT_EQ(ActivePageText(page.memory), "");
}

}  // namespace
}  // namespace pc
