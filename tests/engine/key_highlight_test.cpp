/*
 * Checks how key highlighting changes screen attributes, first on single attribute values and then
 * on the cells that a toggle repaints on a fake screen.
 */
#include <gtest/gtest.h>

#include "devices/screen_services.h"
#include "engine/key_highlight.h"
#include "fake_keypad_io.h"

namespace engine {
namespace {

// In colour the three low bits of foreground and background change places, while the intensity and
// blink bits stay: 1E becomes 69, and 9E becomes E9. Monochrome follows other pairs, so 0F turns
// into 09 there instead of 78.
TEST(KeyHighlight, SwapsForegroundAndBackgroundWithoutBlinking) {
  struct Case {
    uint8_t attr;
    bool mono;
    uint8_t toggled;
  } cases[] = {
      {0x1E, false, 0x69}, {0x69, false, 0x1E}, {0x70, false, 0x07}, {0x2F, false, 0x7A},
      {0x4F, false, 0x7C}, {0x9E, false, 0xE9}, {0x8E, false, 0xE8}, {0x0F, false, 0x78},
      {0x0F, true, 0x09},  {0x09, true, 0x0F},  {0x70, true, 0x07},  {0x07, true, 0x70},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToggledAttribute(c.attr, c.mono), c.toggled)
        << std::hex << int(c.attr) << (c.mono ? " mono" : " colour");
  }
}

TEST(KeyHighlight, TwiceRestoresEveryColourAndTheMonochromeKeys) {
  // The counter is an int because a uint8_t would wrap to 0 and never reach 256.
  for (int a = 0; a < 256; ++a) {
    const auto attr = static_cast<uint8_t>(a);
    EXPECT_EQ(ToggledAttribute(ToggledAttribute(attr, false), false), attr) << a;
  }
  for (uint8_t attr : {0x07, 0x0F, 0x70, 0x01, 0x09}) {
    EXPECT_EQ(ToggledAttribute(ToggledAttribute(attr, true), true), attr) << int(attr);
  }
}

TEST(KeyHighlight, TogglesFiveCellsAndTheTallKeyOnThreeRows) {
  bool removeRequest = false;
  engine_test::FakeKeypadIo io(removeRequest);
  ToggleKeyHighlight(io, 9, 16, devices::COLOUR_SEGMENT);
  for (int col = 15; col <= 21; ++col) {
    EXPECT_EQ(io.attrs[9][col], col >= 16 && col <= 20 ? 0x71 : 0x17) << col;
  }
  int16_t cursorRow = 23;
  ToggleTallKey(io, devices::COLOUR_SEGMENT, cursorRow);
  // The tall key covers rows 21 to 23, and toggling it moves the caller's row to the top one.
  EXPECT_EQ(cursorRow, 21);
  for (int row = 20; row <= 24; ++row) {
    EXPECT_EQ(io.attrs[row][34], row >= 21 && row <= 23 ? 0x71 : 0x17) << row;
  }
}

}  // namespace
}  // namespace engine
