#pragma once

#include <cstdint>

namespace engine {

// The device services the keypad input uses: a screen cell's attribute, the keyboard and
// the mouse. Rows and columns count from 1.
class KeypadIo {
 public:
  virtual ~KeypadIo() = default;

  // Character and attribute of a cell of the active page.
  virtual void ReadScreenCell(int16_t row, int16_t col, uint8_t& ch, uint8_t& attr) = 0;
  // Writes one cell's attribute on page 0, leaving its character.
  virtual void PaintAttribute(int16_t row, int16_t col, uint8_t attr) = 0;
  // Takes one key if one waits: shift state byte, scan and character code; all 0 if none.
  virtual void ReadKey(int16_t& shift, int16_t& scan, int16_t& ch) = 0;
  // Never takes a key; with no key waiting, the buttons and the pointer's text cell.
  virtual void ReadKeyAndMouse(int16_t& buttons, int16_t& left, int16_t& right, int16_t& shift,
                               int16_t& scanOrCol, int16_t& charOrRow) = 0;
  virtual void MouseShow() = 0;
  virtual void MouseHide() = 0;
};

}  // namespace engine
