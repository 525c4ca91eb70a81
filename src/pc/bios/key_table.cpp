/*
 * Translates keyboard scan codes into the 16-bit key words the BIOS hands to programs, and
 * printable characters back into key presses. The main table is built at compile time from the
 * listed keys, the letter rows and the F1 to F10 rule, and is indexed directly by scan code. Grey
 * keys share scan codes with keypad and main keys, so they sit in a separate list that is
 * searched. All of it is constant, so lookups can return references and pointers that stay valid.
 */
#include "pc/bios/key_table.h"

#include <array>

namespace pc {
namespace {

// Scan code in the high byte, character in the low: 1Eh with 'a' (61h) gives 1E61h. A zero
// character marks a key known only by its scan code.
constexpr uint16_t W(uint8_t scan, uint8_t ch) {
  return uint16_t((scan << 8) | ch);
}
// A word only the extended functions report.
constexpr uint16_t X(uint8_t scan) {
  return W(scan, ENHANCED_ONLY_CHAR);
}

// The words run in the order plain, Shift, Ctrl, Alt; a 0 means that combination has no word.
struct Entry {
  uint8_t scan;
  KeyWords words;
};

// Keys that are neither letters nor function keys.
constexpr Entry OTHER_KEYS[] = {
    {0x01, {W(0x01, 0x1B), W(0x01, 0x1B), W(0x01, 0x1B), X(0x01)}},
    {0x02, {W(0x02, '1'), W(0x02, '!'), 0, W(0x78, 0)}},
    {0x03, {W(0x03, '2'), W(0x03, '@'), W(0x03, 0), W(0x79, 0)}},
    {0x04, {W(0x04, '3'), W(0x04, '#'), 0, W(0x7A, 0)}},
    {0x05, {W(0x05, '4'), W(0x05, '$'), 0, W(0x7B, 0)}},
    {0x06, {W(0x06, '5'), W(0x06, '%'), 0, W(0x7C, 0)}},
    {0x07, {W(0x07, '6'), W(0x07, '^'), W(0x07, 0x1E), W(0x7D, 0)}},
    {0x08, {W(0x08, '7'), W(0x08, '&'), 0, W(0x7E, 0)}},
    {0x09, {W(0x09, '8'), W(0x09, '*'), 0, W(0x7F, 0)}},
    {0x0A, {W(0x0A, '9'), W(0x0A, '('), 0, W(0x80, 0)}},
    {0x0B, {W(0x0B, '0'), W(0x0B, ')'), 0, W(0x81, 0)}},
    {0x0C, {W(0x0C, '-'), W(0x0C, '_'), W(0x0C, 0x1F), W(0x82, 0)}},
    {0x0D, {W(0x0D, '='), W(0x0D, '+'), 0, W(0x83, 0)}},
    {0x0E, {W(0x0E, 0x08), W(0x0E, 0x08), W(0x0E, 0x7F), X(0x0E)}},
    {0x0F, {W(0x0F, 0x09), W(0x0F, 0), W(0x94, 0), W(0xA5, 0)}},
    {0x1A, {W(0x1A, '['), W(0x1A, '{'), W(0x1A, 0x1B), X(0x1A)}},
    {0x1B, {W(0x1B, ']'), W(0x1B, '}'), W(0x1B, 0x1D), X(0x1B)}},
    {0x1C, {W(0x1C, 0x0D), W(0x1C, 0x0D), W(0x1C, 0x0A), X(0x1C)}},
    {0x27, {W(0x27, ';'), W(0x27, ':'), 0, X(0x27)}},
    {0x28, {W(0x28, '\''), W(0x28, '"'), 0, X(0x28)}},
    {0x29, {W(0x29, '`'), W(0x29, '~'), 0, X(0x29)}},
    {0x2B, {W(0x2B, '\\'), W(0x2B, '|'), W(0x2B, 0x1C), X(0x2B)}},
    {0x33, {W(0x33, ','), W(0x33, '<'), 0, X(0x33)}},
    {0x34, {W(0x34, '.'), W(0x34, '>'), 0, X(0x34)}},
    {0x35, {W(0x35, '/'), W(0x35, '?'), 0, X(0x35)}},
    {0x37, {W(0x37, '*'), W(0x37, '*'), W(0x96, 0), X(0x37), KeyKind::KEYPAD}},
    {0x39, {W(0x39, ' '), W(0x39, ' '), W(0x39, ' '), W(0x39, ' ')}},
    // The keypad: cursor keys without Num Lock, digits with it. Alt with a
    // digit key feeds the Alt-keypad accumulator instead of this table.
    {0x47, {W(0x47, 0), W(0x47, '7'), W(0x77, 0), 0, KeyKind::KEYPAD}},
    {0x48, {W(0x48, 0), W(0x48, '8'), W(0x8D, 0), 0, KeyKind::KEYPAD}},
    {0x49, {W(0x49, 0), W(0x49, '9'), W(0x84, 0), 0, KeyKind::KEYPAD}},
    {0x4A, {W(0x4A, '-'), W(0x4A, '-'), W(0x8E, 0), X(0x4A), KeyKind::KEYPAD}},
    {0x4B, {W(0x4B, 0), W(0x4B, '4'), W(0x73, 0), 0, KeyKind::KEYPAD}},
    {0x4C, {X(0x4C), W(0x4C, '5'), W(0x8F, 0), 0, KeyKind::KEYPAD}},
    {0x4D, {W(0x4D, 0), W(0x4D, '6'), W(0x74, 0), 0, KeyKind::KEYPAD}},
    {0x4E, {W(0x4E, '+'), W(0x4E, '+'), W(0x90, 0), X(0x4E), KeyKind::KEYPAD}},
    {0x4F, {W(0x4F, 0), W(0x4F, '1'), W(0x75, 0), 0, KeyKind::KEYPAD}},
    {0x50, {W(0x50, 0), W(0x50, '2'), W(0x91, 0), 0, KeyKind::KEYPAD}},
    {0x51, {W(0x51, 0), W(0x51, '3'), W(0x76, 0), 0, KeyKind::KEYPAD}},
    {0x52, {W(0x52, 0), W(0x52, '0'), W(0x92, 0), 0, KeyKind::KEYPAD}},
    {0x53, {W(0x53, 0), W(0x53, '.'), W(0x93, 0), 0, KeyKind::KEYPAD}},
    // F11 and F12.
    {0x57, {W(0x85, 0), W(0x87, 0), W(0x89, 0), W(0x8B, 0)}},
    {0x58, {W(0x86, 0), W(0x88, 0), W(0x8A, 0), W(0x8C, 0)}},
};

// The letter keys in scan code order, row by row.
constexpr struct {
  // Letters in a row have consecutive scan codes, so position gives the code: 's' is second in the
  // row from 1Eh, hence 1Fh.
  uint8_t firstScan;
  const char* letters;
} LETTER_ROWS[] = {{0x10, "qwertyuiop"}, {0x1E, "asdfghjkl"}, {0x2C, "zxcvbnm"}};

constexpr uint8_t F1_SCAN = 0x3B;
constexpr uint8_t F10_SCAN = 0x44;

// The size 59h makes 58h (F12) the last index. The three sources fill different slots, so none
// overwrites another; slots no source fills stay empty.
constexpr std::array<KeyWords, 0x59> BuildTable() {
  std::array<KeyWords, 0x59> table{};
  for (const Entry& e : OTHER_KEYS) table[e.scan] = e.words;
  for (const auto& row : LETTER_ROWS) {
    for (int i = 0; row.letters[i] != 0; ++i) {
      const auto scan = uint8_t(row.firstScan + i);
      const auto ch = uint8_t(row.letters[i]);
      // For 'q' (71h, scan 10h) this gives 1071h, 1051h for 'Q', 1011h for Ctrl-Q and 1000h for
      // Alt-Q.
      table[scan] = {W(scan, ch), W(scan, uint8_t(ch - 0x20)), W(scan, uint8_t(ch - 0x60)),
                     W(scan, 0), KeyKind::LETTER};
    }
  }
  // F1-F10: Shift, Ctrl and Alt move the scan code by 19h, 23h and 2Dh.
  for (uint8_t scan = F1_SCAN; scan <= F10_SCAN; ++scan)
    table[scan] = {W(scan, 0), W(uint8_t(scan + 0x19), 0), W(uint8_t(scan + 0x23), 0),
                   W(uint8_t(scan + 0x2D), 0)};
  return table;
}

constexpr std::array<KeyWords, 0x59> KEY_TABLE = BuildTable();

// The marker in the low byte tells a grey cursor key from its keypad twin, which has the same scan
// code but a zero there.
constexpr uint16_t G(uint8_t scan) {
  return W(scan, GREY_KEY_CHAR);
}

// The grey keys: the cursor block, grey Enter and grey slash.
constexpr Entry GREY_KEYS[] = {
    {0x1C, {W(0xE0, 0x0D), W(0xE0, 0x0D), W(0xE0, 0x0A), W(0xA6, 0)}},
    {0x35, {W(0xE0, '/'), W(0xE0, '/'), W(0x95, 0), W(0xA4, 0)}},
    {0x47, {G(0x47), G(0x47), G(0x77), W(0x97, 0)}},
    {0x48, {G(0x48), G(0x48), G(0x8D), W(0x98, 0)}},
    {0x49, {G(0x49), G(0x49), G(0x84), W(0x99, 0)}},
    {0x4B, {G(0x4B), G(0x4B), G(0x73), W(0x9B, 0)}},
    {0x4D, {G(0x4D), G(0x4D), G(0x74), W(0x9D, 0)}},
    {0x4F, {G(0x4F), G(0x4F), G(0x75), W(0x9F, 0)}},
    {0x50, {G(0x50), G(0x50), G(0x91), W(0xA0, 0)}},
    {0x51, {G(0x51), G(0x51), G(0x76), W(0xA1, 0)}},
    {0x52, {G(0x52), G(0x52), G(0x92), W(0xA2, 0)}},
    {0x53, {G(0x53), G(0x53), G(0x93), W(0xA3, 0)}},
};

constexpr KeyWords NO_KEY{};

}  // namespace

// Never fails: a code past the table and an unused slot inside it both give empty words, so
// callers test the words, not the result.
const KeyWords& KeyWordsFor(uint8_t scan) {
  return scan < KEY_TABLE.size() ? KEY_TABLE[scan] : NO_KEY;
}

// Null means the scan code has no grey variant listed.
const KeyWords* GreyKeyWordsFor(uint8_t scan) {
  for (const Entry& e : GREY_KEYS)
    if (e.scan == scan) return &e.words;
  return nullptr;
}

// Control characters, DEL and bytes from 80h up have no answer. Keypad keys are skipped because
// their characters depend on Num Lock: '7' gives scan 08h, not 47h.
std::optional<AsciiKey> KeyForAscii(char ch) {
  const auto c = uint8_t(ch);
  if (c < 0x20 || c > 0x7E) return std::nullopt;
  // Plain first, so that Space is typed without Shift.
  for (uint8_t scan = 0; scan < KEY_TABLE.size(); ++scan)
    if (KEY_TABLE[scan].kind != KeyKind::KEYPAD && uint8_t(KEY_TABLE[scan].normal) == c &&
        KEY_TABLE[scan].normal != 0)
      return AsciiKey{scan, false};
  // Reached only by characters that need Shift: 'A' matches no plain word, then gives scan 1Eh
  // with Shift, and '*' gives 09h with Shift.
  for (uint8_t scan = 0; scan < KEY_TABLE.size(); ++scan)
    if (KEY_TABLE[scan].kind != KeyKind::KEYPAD && uint8_t(KEY_TABLE[scan].shift) == c &&
        KEY_TABLE[scan].shift != 0)
      return AsciiKey{scan, true};
  return std::nullopt;
}

}  // namespace pc
