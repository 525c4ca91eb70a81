#pragma once
// Where the calculator's window puts things, in the PC's screen cells (rows and
// columns counted from 1), and the texts by which the soak tells what is shown.
#include <array>
#include <string_view>

namespace soak {

struct KeyCell {
  int row, col;  // the key's top row and left column
};

inline constexpr int SCREEN_ROWS = 25;
inline constexpr int SCREEN_COLS = 80;

// Every key of the keypad: the left block on the odd rows 7 to 23 (the tall = at
// column 34 covers rows 21 to 23), the right block on the even rows 12 to 22.
inline constexpr std::array<KeyCell, 72> KEYS = [] {
  std::array<KeyCell, 72> keys{};
  size_t n = 0;
  for (int row = 7; row <= 23; row += 2)
    for (int col = 10; col <= 34; col += 6)
      if (!(row == 23 && col == 34)) keys[n++] = {row, col};
  for (int row = 12; row <= 22; row += 2)
    for (int col = 42; col <= 66; col += 6)
      if (!(row == 18 && (col == 42 || col == 66))) keys[n++] = {row, col};
  return keys;
}();

inline constexpr KeyCell KEY_OFF{9, 34};
inline constexpr KeyCell KEY_REM{11, 34};
inline constexpr KeyCell KEY_PASTE{12, 42};
inline constexpr KeyCell KEY_CLEAR{7, 34};
inline constexpr KeyCell KEY_HIST{12, 48};
inline constexpr KeyCell KEY_FLOAT{20, 42};

inline bool IsLeavingKey(KeyCell key) {
  auto same = [&](KeyCell other) { return key.row == other.row && key.col == other.col; };
  return same(KEY_OFF) || same(KEY_REM) || same(KEY_PASTE);
}

// The fields the calculator writes over its picture.
struct Field {
  int row, col, width;
};
inline constexpr Field DISPLAY_LINE{3, 12, 25};
inline constexpr Field STATUS_LINE{4, 42, 29};
inline constexpr std::array<Field, 4> CHANGING_FIELDS{DISPLAY_LINE, STATUS_LINE, Field{6, 42, 29},
                                                      Field{7, 42, 29}};
inline constexpr Field TABLE_LINE{9, 42, 29};
// The table list covers rows 5 to 23 of columns 41 to 71 while it is open.
inline constexpr int TABLE_TOP = 5, TABLE_BOTTOM = 23, TABLE_LEFT = 41, TABLE_RIGHT = 71;
// The pictures of the window cover rows 1 to 24 from column 8 to column 72.
inline constexpr int PICTURE_LEFT = 8, PICTURE_RIGHT = 72, PICTURE_BOTTOM = 24;

inline constexpr std::string_view HISTORY_HEADING = " Scroll History:  <+> or <-> ";
inline constexpr std::string_view TABLE_HEADING = "Scroll: <+> <->  Select: <=> ";
// The last two rows of keys: the window is complete when both show.
inline constexpr std::string_view MODE_KEYS_ROW = "Float  Bin   Oct   Dec   Hex";
inline constexpr std::string_view BOTTOM_KEYS_ROW = "\xCF\x80     0     .    +/-";
inline constexpr std::string_view TOO_SMALL = "TALLYPOP needs a terminal of at least 80 x 25";
inline constexpr std::string_view PROMPT = "C:\\>";

}  // namespace soak
