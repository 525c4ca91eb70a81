#pragma once

#include <cstdint>

#include "console/input_event.h"

namespace console {

// A key of the PC keyboard: its set-1 make code and whether it is an extended
// (E0h-prefixed) key. The break code is the make code with bit 7 set.
struct PcKey {
  uint8_t code = 0;
  bool extended = false;

  bool valid() const { return code != 0; }
  friend bool operator==(const PcKey&, const PcKey&) = default;
};

namespace key {
inline constexpr PcKey ESC{0x01};
inline constexpr PcKey BACKSPACE{0x0E};
inline constexpr PcKey TAB{0x0F};
inline constexpr PcKey ENTER{0x1C};
inline constexpr PcKey LEFT_CTRL{0x1D};
inline constexpr PcKey LEFT_SHIFT{0x2A};
inline constexpr PcKey RIGHT_SHIFT{0x36};
inline constexpr PcKey LEFT_ALT{0x38};
inline constexpr PcKey SPACE{0x39};
inline constexpr PcKey RIGHT_CTRL{0x1D, true};
inline constexpr PcKey RIGHT_ALT{0x38, true};
}  // namespace key

inline constexpr uint8_t BREAK_BIT = 0x80;
inline constexpr uint8_t EXTENDED_PREFIX = 0xE0;

// Modifiers that the terminal folded into one report and that the PC must see as
// their own keys around the key.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;

  // From the xterm modifier parameter (1 + bits: 1 shift, 2 alt, 4 ctrl).
  static Modifiers FromParameter(int parameter);
};

// A printable ASCII character (20h-7Eh) on the US layout: its key and whether
// Shift is needed. An invalid key for anything else.
struct TypedKey {
  PcKey key{};
  bool shifted = false;
};
TypedKey KeyForAscii(uint8_t ch);

void AppendMake(InputEvent& event, PcKey key);
void AppendBreak(InputEvent& event, PcKey key);

// Press and release of one key with Left Shift, Left Ctrl and Left Alt held around it.
void AppendStroke(InputEvent& event, PcKey key, Modifiers modifiers = {});

}  // namespace console
