/*
 * Checks how a mouse click on the calculator window is turned into the position of a key. Each
 * table row gives a click and the position SnapClick must return, or no value where the click hits
 * no key. The flag for an open table list is part of the input, because it reduces the set of keys
 * that respond.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/mouse_snap.h"

namespace engine {
namespace {

TEST(MouseSnap, ClicksSnapToTheKeyUnderThePointer) {
  struct Case {
    // A key is five columns wide and is named by its leftmost one: columns 10 to 14 on row 7 give
    // column 10, while 9 and 15 miss. The equals key covers rows 21 to 23 and is named by its
    // bottom row.
    int16_t row, col;
    bool tableView;
    std::optional<KeyPosition> key;
  } cases[] = {
      {7, 10, false, KeyPosition{7, 10}},
      {7, 14, false, KeyPosition{7, 10}},
      {9, 38, false, KeyPosition{9, 34}},
      {12, 70, false, KeyPosition{12, 66}},
      {20, 45, false, KeyPosition{20, 42}},
      // Gap columns, borders, rows between keys and the empty cells of row 18.
      {7, 15, false, std::nullopt},
      {7, 9, false, std::nullopt},
      {7, 39, false, std::nullopt},
      {12, 41, false, std::nullopt},
      {12, 71, false, std::nullopt},
      {8, 16, false, std::nullopt},
      {13, 48, false, std::nullopt},
      {18, 44, false, std::nullopt},
      {18, 68, false, std::nullopt},
      {5, 16, false, std::nullopt},
      {24, 16, false, std::nullopt},
      {23, 54, false, std::nullopt},
      // All three rows of the equals key.
      {21, 34, false, KeyPosition{23, 34}},
      {22, 36, false, KeyPosition{23, 34}},
      {23, 38, false, KeyPosition{23, 34}},
      {22, 28, false, std::nullopt},
      // With the table list open only -, + and = count.
      {9, 16, true, std::nullopt},
      {15, 34, true, std::nullopt},
      {12, 66, true, std::nullopt},
      {17, 35, true, KeyPosition{17, 34}},
      {19, 38, true, KeyPosition{19, 34}},
      {22, 37, true, KeyPosition{23, 34}},
  };
  for (const Case& c : cases) {
    const auto key = SnapClick(c.row, c.col, c.tableView);
    SCOPED_TRACE(testing::Message() << "click (" << c.row << ", " << c.col << ")");
    // This must stop the test on a mismatch, because the comparison below dereferences both
    // optionals and checks only one of them.
    ASSERT_EQ(key.has_value(), c.key.has_value());
    if (key) {
      EXPECT_EQ(*key, *c.key);
    }
  }
}

}  // namespace
}  // namespace engine
