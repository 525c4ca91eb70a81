/*
 * Checks that a text screen comes out as UTF-8 lines: blank rows are skipped, leading blanks stay
 * and trailing ones go.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "console/screen_snapshot.h"

namespace console {
namespace {

void Put(TextScreen& screen, int row, std::string_view text) {
  for (size_t col = 0; col < text.size(); ++col)
    screen.at(row, int(col)).ch = static_cast<uint8_t>(text[col]);
}

TEST(ScreenText, RowsWithTextInUtf8WithoutTrailingBlanks) {
  TextScreen screen;
  for (auto& row : screen.cells) row.fill(Cell{' ', 0x07});
  Put(screen, 0, "\xC9\xCD\xBB");  // a frame's top: code page 437, not raw bytes
  Put(screen, 2, " Error 6   ");
  Put(screen, 3, std::string_view("x\0\0", 3));  // 00h shows as a blank too
  // Split literal: unbroken, the hex escape would take the 4 as another digit.
  Put(screen, 24,
      "3\xF6"
      "4 = 0.75");
  EXPECT_EQ(ScreenText(screen),
            "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n"
            " Error 6\n"
            "x\n"
            "3\xC3\xB7"
            "4 = 0.75\n");
}

TEST(ScreenText, BlankScreenGivesNoText) {
  // Left as constructed: rows without text must not even leave newlines.
  TextScreen screen;
  EXPECT_EQ(ScreenText(screen), "");
}

}  // namespace
}  // namespace console
