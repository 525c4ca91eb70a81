#include "engine/calc_state.h"

#include <cstring>

#include "engine/fixed_texts.h"
#include "engine/key_codes.h"

namespace engine {

namespace {

constexpr int LEFT_COLS[5] = {10, 16, 22, 28, 34};
constexpr int RIGHT_COLS[5] = {42, 48, 54, 60, 66};
constexpr int KEY_WIDTH = 5;

void PlaceKey(CalcState& s, int row, int col, int16_t code) {
  for (int c = col; c < col + KEY_WIDTH; ++c) s.KeyMap[row][c] = code;
}

}  // namespace

void BuildKeyMap(CalcState& s) {
  std::memset(s.KeyMap, 0, sizeof s.KeyMap);
  // Left block: odd rows 7 to 23, numbered row by row from 1; the equals key
  // is three rows high, so row 23 has no key of its own under column 34.
  int16_t code = ARC_KEY;
  for (int row = 7; row <= 23; row += 2) {
    for (int col : LEFT_COLS) {
      if (row == 23 && col == 34) break;
      PlaceKey(s, row, col, code++);
    }
  }
  PlaceKey(s, 22, 34, EQUALS_KEY);
  PlaceKey(s, 23, 34, EQUALS_KEY);
  // Right block: even rows 12 to 22 from 45; row 18 has keys only in the middle.
  code = PASTE_KEY;
  for (int row = 12; row <= 22; row += 2) {
    for (int i = 0; i < 5; ++i) {
      if (row == 18 && (i == 0 || i == 4)) continue;
      PlaceKey(s, row, RIGHT_COLS[i], code++);
    }
  }
}

int16_t KeyAt(const CalcState& s, int row, int col) {
  if (row < KEYMAP_FIRST_ROW || row > KEYMAP_LAST_ROW || col < KEYMAP_FIRST_COL ||
      col > KEYMAP_LAST_COL)
    return 0;
  return s.KeyMap[row][col];
}

void ResetModes(CalcState& s) {
  s.HexMode = s.BinMode = s.OctMode = false;
  s.DegMode = s.RadMode = s.GradMode = false;
  s.ComplexMode = s.StatsMode = false;
  s.DateMode = s.TimeMode = 0;
  s.DecimalMode = false;
  s.StatEditMode = 0;
}

void InitCalcState(CalcState& s) {
  // Zero is the initial value of almost every field: numbers 0, flags off,
  // texts empty, history lines filled with character 0.
  std::memset(static_cast<void*>(&s), 0, sizeof s);
  s.DegMode = true;
  s.DecimalMode = true;
  s.FixDigits = -1;
  s.LeftOperand = false;
  s.DisplayField.assign(std::string_view("                         "));
  s.DateText = DATE_MASK;
  s.TimeText = TIME_MASK;
  s.ErrorWord = ERROR_WORD;
  s.DosBusyText = DOS_BUSY_TEXT;
  BuildKeyMap(s);
}

}  // namespace engine
