/*
 * Turns one BIOS key word into the character or terminal key that a host program's terminal is
 * given. ChildKeyForBios settles words that carry a character, looking at the scan code only where
 * the character alone is ambiguous. Words with 0 there, or with E0h and a scan code, go to
 * ScanOnly, which tries the table of named keys, then the function keys, then Alt with a character
 * key. A word that fits nowhere comes back with kind NONE. No state is kept between calls.
 */
#include "bridge/child_keys.h"

#include <array>
#include <string_view>

#include "pc/code_page_437.h"

namespace bridge {

namespace {

constexpr uint8_t SHIFTS = 0x03;  // right and left Shift in the BIOS flags
// The character byte of the separate cursor keys, as in 48E0h for Up.
constexpr uint8_t GREY_KEY = 0xE0;

struct ScanKey {
  uint8_t scan;
  VTermKey key;
  VTermModifier mod;
};

// Keys without a character, by the scan code the BIOS reports for them.
constexpr ScanKey SCAN_KEYS[] = {
    {0x48, VTERM_KEY_UP, VTERM_MOD_NONE},       {0x50, VTERM_KEY_DOWN, VTERM_MOD_NONE},
    {0x4B, VTERM_KEY_LEFT, VTERM_MOD_NONE},     {0x4D, VTERM_KEY_RIGHT, VTERM_MOD_NONE},
    {0x47, VTERM_KEY_HOME, VTERM_MOD_NONE},     {0x4F, VTERM_KEY_END, VTERM_MOD_NONE},
    {0x49, VTERM_KEY_PAGEUP, VTERM_MOD_NONE},   {0x51, VTERM_KEY_PAGEDOWN, VTERM_MOD_NONE},
    {0x52, VTERM_KEY_INS, VTERM_MOD_NONE},      {0x53, VTERM_KEY_DEL, VTERM_MOD_NONE},
    {0x8D, VTERM_KEY_UP, VTERM_MOD_CTRL},       {0x91, VTERM_KEY_DOWN, VTERM_MOD_CTRL},
    {0x73, VTERM_KEY_LEFT, VTERM_MOD_CTRL},     {0x74, VTERM_KEY_RIGHT, VTERM_MOD_CTRL},
    {0x77, VTERM_KEY_HOME, VTERM_MOD_CTRL},     {0x75, VTERM_KEY_END, VTERM_MOD_CTRL},
    {0x84, VTERM_KEY_PAGEUP, VTERM_MOD_CTRL},   {0x76, VTERM_KEY_PAGEDOWN, VTERM_MOD_CTRL},
    {0x92, VTERM_KEY_INS, VTERM_MOD_CTRL},      {0x93, VTERM_KEY_DEL, VTERM_MOD_CTRL},
    {0x98, VTERM_KEY_UP, VTERM_MOD_ALT},        {0xA0, VTERM_KEY_DOWN, VTERM_MOD_ALT},
    {0x9B, VTERM_KEY_LEFT, VTERM_MOD_ALT},      {0x9D, VTERM_KEY_RIGHT, VTERM_MOD_ALT},
    {0x97, VTERM_KEY_HOME, VTERM_MOD_ALT},      {0x9F, VTERM_KEY_END, VTERM_MOD_ALT},
    {0x99, VTERM_KEY_PAGEUP, VTERM_MOD_ALT},    {0xA1, VTERM_KEY_PAGEDOWN, VTERM_MOD_ALT},
    {0xA2, VTERM_KEY_INS, VTERM_MOD_ALT},       {0xA3, VTERM_KEY_DEL, VTERM_MOD_ALT},
    {0x0F, VTERM_KEY_TAB, VTERM_MOD_SHIFT},     {0x94, VTERM_KEY_TAB, VTERM_MOD_CTRL},
    {0xA5, VTERM_KEY_TAB, VTERM_MOD_ALT},       {0x01, VTERM_KEY_ESCAPE, VTERM_MOD_ALT},
    {0x0E, VTERM_KEY_BACKSPACE, VTERM_MOD_ALT}, {0x1C, VTERM_KEY_ENTER, VTERM_MOD_ALT},
    {0xA6, VTERM_KEY_ENTER, VTERM_MOD_ALT},
};

// Alt with a character key: the BIOS reports the scan code alone.
constexpr std::string_view ALT_ROW_Q = "qwertyuiop[]";   // 10h-1Bh
constexpr std::string_view ALT_ROW_A = "asdfghjkl;'`";   // 1Eh-29h
constexpr std::string_view ALT_ROW_Z = "\\zxcvbnm,./";   // 2Bh-35h
constexpr std::string_view ALT_DIGITS = "1234567890-=";  // 78h-83h

// Function keys: F1-F10 at 3Bh, with Shift 54h, Ctrl 5Eh, Alt 68h; F11 and F12
// at 85h, with Shift 87h, Ctrl 89h, Alt 8Bh.
ChildKey FunctionKey(uint8_t scan) {
  // `count` consecutive scan codes from `first`, the first of them being function key `number`.
  struct Block {
    uint8_t first, count, number;
    VTermModifier mod;
  };
  constexpr Block BLOCKS[] = {
      {0x3B, 10, 1, VTERM_MOD_NONE}, {0x54, 10, 1, VTERM_MOD_SHIFT}, {0x5E, 10, 1, VTERM_MOD_CTRL},
      {0x68, 10, 1, VTERM_MOD_ALT},  {0x85, 2, 11, VTERM_MOD_NONE},  {0x87, 2, 11, VTERM_MOD_SHIFT},
      {0x89, 2, 11, VTERM_MOD_CTRL}, {0x8B, 2, 11, VTERM_MOD_ALT},
  };
  // Scan code 56h lies in the block from 54h: 1 + 56h - 54h = 3, so Shift+F3.
  for (const Block& b : BLOCKS)
    if (scan >= b.first && scan < b.first + b.count)
      return {ChildKey::Kind::KEY, 0, VTermKey(VTERM_KEY_FUNCTION(b.number + scan - b.first)),
              b.mod};
  return {};
}

// The distance from a row's first scan code picks the character: 20h is 2 past 1Eh, so Alt+d.
// Letters come in lower case, as Shift is not looked at.
ChildKey AltCharacter(uint8_t scan) {
  // 0 can mean "not in this row" because no row holds a NUL.
  const auto in = [scan](uint8_t first, std::string_view row) -> uint32_t {
    return scan >= first && scan < first + row.size() ? uint32_t(row[scan - first]) : 0;
  };
  for (const uint32_t ch :
       {in(0x10, ALT_ROW_Q), in(0x1E, ALT_ROW_A), in(0x2B, ALT_ROW_Z), in(0x78, ALT_DIGITS)})
    if (ch) return {ChildKey::Kind::CHARACTER, ch, VTERM_KEY_NONE, VTERM_MOD_ALT};
  return {};
}

// The lookups share no scan code. One added to two of them would be answered by the earlier alone.
ChildKey ScanOnly(uint8_t scan, uint8_t shiftFlags) {
  for (const ScanKey& k : SCAN_KEYS) {
    if (k.scan != scan) continue;
    VTermModifier mod = k.mod;
    // Shift counts only where the table names no modifier: 4800h with flag 02h is Shift+Up, but
    // 8D00h stays Ctrl+Up.
    if (mod == VTERM_MOD_NONE && (shiftFlags & SHIFTS)) mod = VTERM_MOD_SHIFT;
    return {ChildKey::Kind::KEY, 0, k.key, mod};
  }
  if (const ChildKey f = FunctionKey(scan); f.kind != ChildKey::Kind::NONE) return f;
  if (const ChildKey a = AltCharacter(scan); a.kind != ChildKey::Kind::NONE) return a;
  if (scan == 0x03)
    return {ChildKey::Kind::CHARACTER, 0, VTERM_KEY_NONE, VTERM_MOD_NONE};  // Ctrl+2
  return {};
}

}  // namespace

ChildKey ChildKeyForBios(uint16_t biosKey, uint8_t shiftFlags) {
  const auto scan = uint8_t(biosKey >> 8);
  const auto ascii = uint8_t(biosKey);
  // E0h with scan code 0 is a typed character of code page 437, so it goes on below.
  if (ascii == 0 || (ascii == GREY_KEY && scan != 0)) return ScanOnly(scan, shiftFlags);
  const auto key = [](VTermKey k) { return ChildKey{ChildKey::Kind::KEY, 0, k, VTERM_MOD_NONE}; };
  switch (ascii) {
    // The scan code is not checked, so the keypad's Enter (E00Dh) and Ctrl+M count as Enter too.
    case '\r':
      return key(VTERM_KEY_ENTER);
    case '\t':
      return key(VTERM_KEY_TAB);
    case 0x1B:
      return key(VTERM_KEY_ESCAPE);
    case 0x08:
      // Ctrl+H also gives 08h, but under the scan code of H, and stays the character 08h.
      if (scan == 0x0E) return key(VTERM_KEY_BACKSPACE);
      break;
    case 0x7F:
      if (scan == 0x0E) return {ChildKey::Kind::CHARACTER, 0x08, VTERM_KEY_NONE, VTERM_MOD_NONE};
      break;
    default:
      break;
  }
  // Shift+Space and every other character go as the plain character.
  const uint32_t ch = ascii < 0x80 ? ascii : uint32_t(pc::Cp437ToUnicode(ascii));
  // Control codes take this path with no modifier: Ctrl+C, 2E03h, goes as character 3.
  return {ChildKey::Kind::CHARACTER, ch, VTERM_KEY_NONE, VTERM_MOD_NONE};
}

}  // namespace bridge
