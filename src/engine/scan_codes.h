#pragma once

#include <cstdint>

namespace engine {

// Translated scan codes the keypad input acts on.
inline constexpr int16_t SCAN_ESC = 1;
inline constexpr int16_t SCAN_BACKSPACE = 14;
inline constexpr int16_t SCAN_ENTER = 28;
inline constexpr int16_t SCAN_SPACE = 57;
inline constexpr int16_t SCAN_HOME = 71;
inline constexpr int16_t SCAN_UP = 72;
inline constexpr int16_t SCAN_PGUP = 73;
inline constexpr int16_t SCAN_LEFT = 75;
inline constexpr int16_t SCAN_RIGHT = 77;
inline constexpr int16_t SCAN_END = 79;
inline constexpr int16_t SCAN_DOWN = 80;
inline constexpr int16_t SCAN_PGDN = 81;
inline constexpr int16_t SCAN_PAD_MINUS = 74;
inline constexpr int16_t SCAN_PAD_PLUS = 78;

// PollKey's shift value.
inline constexpr int16_t SHIFT_NONE = 0;
inline constexpr int16_t SHIFT_RIGHT = 1;
inline constexpr int16_t SHIFT_LEFT = 2;

// Turns a key as the BIOS delivers it into the code the keypad input acts on: the number
// pad's Enter and slash, the shifted digits and "=", and the main keyboard's minus,
// period, backslash and "=" become the scan codes of the keys they stand for.
int16_t TranslateScan(int16_t scan, int16_t ch, int16_t shift);

}  // namespace engine
