#pragma once
// The US keyboard layout as the BIOS translates it: for each make code of scan
// code set 1, the key word (scan code high, character low) typed alone, with
// Shift, with Ctrl and with Alt.

#include <cstdint>
#include <optional>

namespace pc {

// Letters follow Caps Lock, keypad keys follow Num Lock.
enum class KeyKind : uint8_t { PLAIN, LETTER, KEYPAD };

struct KeyWords {
  uint16_t normal = 0;  // 0: the combination types nothing
  uint16_t shift = 0;
  uint16_t ctrl = 0;
  uint16_t alt = 0;
  KeyKind kind = KeyKind::PLAIN;
};

// Character byte of key words that only the extended functions report (the
// standard functions skip them; the extended ones give character 00h).
inline constexpr uint8_t ENHANCED_ONLY_CHAR = 0xF0;
// Character byte of the grey (E0h-prefixed) keys in the extended functions.
inline constexpr uint8_t GREY_KEY_CHAR = 0xE0;
// Scan codes above this one exist only for the extended functions.
inline constexpr uint8_t LAST_STANDARD_SCAN = 0x84;

// The key words of make code `scan` (all zero for a code that types nothing).
const KeyWords& KeyWordsFor(uint8_t scan);
// The key words of an E0h-prefixed grey key, or nothing for other codes.
const KeyWords* GreyKeyWordsFor(uint8_t scan);

// How to type a printable ASCII character (20h-7Eh) on the US layout.
struct AsciiKey {
  uint8_t scan = 0;
  bool shifted = false;
};
std::optional<AsciiKey> KeyForAscii(char ch);

}  // namespace pc
