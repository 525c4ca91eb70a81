#include "soak/random_input.h"

#include <array>
#include <string_view>

namespace soak {
namespace {

constexpr std::string_view OPERATORS = "+-*/\\=()!@^.";
constexpr std::string_view HEX_LETTERS = "abcdefABCDEF";
constexpr std::array<VTermKey, 8> MOVES{VTERM_KEY_UP,     VTERM_KEY_DOWN,    VTERM_KEY_LEFT,
                                        VTERM_KEY_RIGHT,  VTERM_KEY_HOME,    VTERM_KEY_END,
                                        VTERM_KEY_PAGEUP, VTERM_KEY_PAGEDOWN};
constexpr std::array<VTermKey, 10> KEYPAD{
    VTERM_KEY_KP_0,      VTERM_KEY_KP_5,    VTERM_KEY_KP_9,      VTERM_KEY_KP_PLUS,
    VTERM_KEY_KP_MINUS,  VTERM_KEY_KP_MULT, VTERM_KEY_KP_DIVIDE, VTERM_KEY_KP_ENTER,
    VTERM_KEY_KP_PERIOD, VTERM_KEY_KP_EQUAL};
// What no terminal sends, or sends only in part: the decoder must drop it whole.
constexpr std::array<std::string_view, 10> ODDITIES{
    "\x1b[99;99;99;99;99;99;99;99;99;99;99~",  // too many fields
    "\x1b[<0;300;400M\x1b[<0;300;400m",        // a click far off the screen
    "\x1b[<0;0;0M\x1b[<0;0;0m",                // a click at column and row 0
    "\x1b[200~12+3\x1b[201~",                  // a bracketed paste
    "\x1b[1;5Z",                               // an unknown final byte
    "\x1bO",                                   // SS3 cut short, then whatever follows
    "\x1b[M !!\x1b[M#!!",                      // an X10 press and release
    "\xc3\xa9\xe2\x82\xac\xcf\x80",            // UTF-8 text: e acute, euro, pi
    "\xff\xfe\x80",                            // bytes that are not UTF-8
    "\x1b[57441;2u",                           // a keyboard-protocol report unasked
};

}  // namespace

VTermModifier RandomInput::someModifier() {
  switch (uniform(0, 7)) {
    case 0:
      return VTERM_MOD_SHIFT;
    case 1:
      return VTERM_MOD_CTRL;
    case 2:
      return VTERM_MOD_ALT;
    case 3:
      return VTermModifier(VTERM_MOD_CTRL | VTERM_MOD_SHIFT);
    default:
      return VTERM_MOD_NONE;
  }
}

std::string RandomInput::one(int originRow, int originCol) {
  const int kind = uniform(0, 99);
  if (kind < 25) {
    terminal_.character(uint32_t('0' + uniform(0, 9)), VTERM_MOD_NONE);
  } else if (kind < 38) {
    terminal_.character(uint32_t(OPERATORS[size_t(uniform(0, int(OPERATORS.size()) - 1))]),
                        VTERM_MOD_NONE);
  } else if (kind < 43) {
    terminal_.character(uint32_t(HEX_LETTERS[size_t(uniform(0, 11))]), VTERM_MOD_NONE);
  } else if (kind < 46) {
    terminal_.key(VTERM_KEY_ENTER, VTERM_MOD_NONE);
  } else if (kind < 49) {
    terminal_.key(VTERM_KEY_BACKSPACE, VTERM_MOD_NONE);
  } else if (kind < 58) {
    terminal_.key(MOVES[size_t(uniform(0, 7))], chance(0.8) ? VTERM_MOD_NONE : someModifier());
  } else if (kind < 62) {
    terminal_.key(VTermKey(VTERM_KEY_FUNCTION(uniform(1, 12))), someModifier());
  } else if (kind < 64) {
    terminal_.key(chance(0.5) ? VTERM_KEY_INS : VTERM_KEY_DEL, someModifier());
  } else if (kind < 67) {
    terminal_.key(KEYPAD[size_t(uniform(0, 9))], VTERM_MOD_NONE);
  } else if (kind < 70) {
    // Alt with a printable character; "[" and "O" would start a sequence.
    char c;
    do c = char(uniform(0x21, 0x7E));
    while (c == '[' || c == 'O');
    terminal_.character(uint32_t(c), VTERM_MOD_ALT);
  } else if (kind < 73) {
    // Ctrl with a letter: the control characters, Esc (Ctrl+[) left out, and so are
    // Ctrl+C and Ctrl+Z, which end or suspend the calculator that runs once (and
    // Ctrl+C every mode while the terminal is too small).
    char letter;
    do letter = char('a' + uniform(0, 25));
    while (letter == 'c' || letter == 'z');
    terminal_.character(uint32_t(letter), VTERM_MOD_CTRL);
  } else if (kind < 74) {
    const VTermModifier mod = chance(0.5) ? VTERM_MOD_NONE : VTERM_MOD_CTRL;
    if (choosing_)
      terminal_.character(' ', mod);  // chooses the highlight
    else
      terminal_.character('0', VTERM_MOD_NONE);
  } else if (kind < 88) {
    KeyCell key;
    do key = KEYS[size_t(uniform(0, int(KEYS.size()) - 1))];
    while (IsLeavingKey(key));
    // Any cell of the key's five, any row of the tall =.
    const int row = key.row == 21 && key.col == 34 ? uniform(21, 23) : key.row;
    terminal_.click(originRow + row - 1, originCol + key.col - 1 + uniform(0, 4), 1,
                    VTERM_MOD_NONE);
  } else if (kind < 93) {
    // Anywhere: gaps, borders, fields, outside the keypad; any button.
    int row, col;
    do {
      row = uniform(1, SCREEN_ROWS);
      col = uniform(1, SCREEN_COLS);
    } while (((row == KEY_OFF.row || row == KEY_REM.row) && col >= 34 && col <= 38) ||
             (row == KEY_PASTE.row && col >= 42 && col <= 46));
    terminal_.click(originRow + row - 1, originCol + col - 1, uniform(1, 3), VTERM_MOD_NONE);
  } else if (kind < 96) {
    terminal_.moveMouse(originRow + uniform(0, SCREEN_ROWS - 1),
                        originCol + uniform(0, SCREEN_COLS - 1), VTERM_MOD_NONE);
    if (chance(0.3)) {
      terminal_.click(originRow + uniform(0, SCREEN_ROWS - 1),
                      originCol + uniform(0, SCREEN_COLS - 1), uniform(4, 5), VTERM_MOD_NONE);
    }
  } else {
    std::string odd(ODDITIES[size_t(uniform(0, int(ODDITIES.size()) - 1))]);
    // An SS3 cut short is finished by a digit so that it is never a lone Esc.
    if (odd == "\x1bO") odd += char('0' + uniform(0, 9));
    return odd;
  }
  return terminal_.takeOutgoing();
}

std::string RandomInput::burst(int count, int originRow, int originCol) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += one(originRow, originCol);
  return bytes;
}

}  // namespace soak
