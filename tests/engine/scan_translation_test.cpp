/*
 * Checks the path from a keyboard event to a calculator key in its two stages. TranslateScan first
 * reduces scan code, character and shift state to one code, so that different ways of typing a
 * symbol meet in the same value. FindKeyboardKey then looks that code up, and the position it
 * gives must hold the same key code in the key map of an initialised state.
 */
#include <gtest/gtest.h>

#include "engine/calc_state.h"
#include "engine/keyboard_table.h"
#include "engine/scan_codes.h"

namespace engine {
namespace {

TEST(ScanTranslation, KeysBecomeTheKeysTheyStandFor) {
  struct Case {
    // The same scan code can give different results: 13 is Enter with the character = but 78 with
    // a shifted +. Shifted digits without a scan code of their own get 253 to 255. Letters give
    // the same code in either case, and codes without a rule pass through unchanged.
    int16_t scan, ch, shift, translated;
  } cases[] = {
      {0, 13, SHIFT_NONE, SCAN_ENTER},   {0xE0, 13, SHIFT_NONE, SCAN_ENTER},
      {0xE0, 47, SHIFT_NONE, 53},        {13, '=', SHIFT_NONE, SCAN_ENTER},
      {13, '+', SHIFT_LEFT, 78},         {9, '*', SHIFT_RIGHT, 55},
      {2, '!', SHIFT_LEFT, 253},         {3, '@', SHIFT_LEFT, 254},
      {7, '^', SHIFT_RIGHT, 255},        {10, '(', SHIFT_LEFT, 26},
      {11, ')', SHIFT_LEFT, 27},         {12, '-', SHIFT_NONE, 74},
      {52, '.', SHIFT_NONE, 83},         {43, '\\', SHIFT_NONE, 53},
      {2, '1', SHIFT_NONE, 2},           {10, '9', SHIFT_NONE, 10},
      {30, 'a', SHIFT_NONE, 30},         {30, 'A', SHIFT_LEFT, 30},
      {SCAN_UP, 0, SHIFT_NONE, SCAN_UP}, {0, 0, SHIFT_NONE, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TranslateScan(c.scan, c.ch, c.shift), c.translated)
        << "scan " << c.scan << " char " << c.ch << " shift " << c.shift;
  }
}

// The table's positions agree with the key map's codes.
TEST(KeyboardTable, PositionsHoldTheirKeyCodes) {
  static CalcState s;
  InitCalcState(s);
  // These are codes after translation, so 253 to 255 appear here although no physical key sends
  // them.
  const int16_t scans[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 30,  48,  46,
                           32, 18, 33, 26, 27, 53, 55, 74, 78, 83, 253, 254, 255};
  for (int16_t scan : scans) {
    const KeyboardKey* key = FindKeyboardKey(scan);
    // A missing entry has to end the test here, since the next line dereferences the pointer.
    ASSERT_NE(key, nullptr) << scan;
    EXPECT_EQ(KeyAt(s, key->position.row, key->position.col), key->code) << scan;
  }
  EXPECT_EQ(FindKeyboardKey(SCAN_ENTER), nullptr);
  EXPECT_EQ(FindKeyboardKey(12), nullptr);  // only its translation 74 is a key
}

}  // namespace
}  // namespace engine
