#pragma once
// The text-mode mouse pointer: one cell of text memory drawn with the
// attribute inverted, the cell's own contents kept so that removing the
// pointer puts them back.

#include <cstdint>

#include "pc/machine_config.h"
#include "pc/memory.h"

namespace pc {

// What the BIOS data area says about the screen the pointer moves on.
struct TextScreen {
  bool text = true;      // false in graphics modes: no pointer is drawn
  uint16_t segment = 0;  // B800h, or B000h for mode 7 and the monochrome adapter
  uint16_t columns = 80;
  uint16_t rows = 25;

  static TextScreen current(const Memory& memory, Adapter adapter);
  uint16_t widthPixels() const { return uint16_t(columns * 8); }
  uint16_t heightPixels() const { return uint16_t(rows * 8); }
};

// The default masks of text-mode drivers: the character stays, blink and
// intensity go, foreground and background colours are inverted.
inline constexpr uint16_t POINTER_SCREEN_MASK = 0x77FF;
inline constexpr uint16_t POINTER_CURSOR_MASK = 0x7700;

class TextPointer {
 public:
  explicit TextPointer(Memory& memory) : memory_(memory) {}

  bool drawn() const { return drawn_; }
  uint32_t at() const { return at_; }
  uint16_t under() const { return under_; }
  // Drawn, but the cell no longer shows the pointer: a program wrote over it.
  bool overwritten() const { return drawn_ && memory_.read16(at_) != image(under_); }

  // Draws the pointer on the cell word at linear address `at`.
  void draw(uint32_t at);
  // Removes it. The kept cell goes back only while the pointer image is still
  // there: a program that wrote over the pointer keeps what it wrote.
  void erase();
  // Takes over a pointer described by saved state: drawn at `at` over `under`.
  // When the screen no longer shows that image, the pointer is drawn afresh.
  void adopt(uint32_t at, uint16_t under);

  static uint16_t image(uint16_t cell) {
    return uint16_t((cell & POINTER_SCREEN_MASK) ^ POINTER_CURSOR_MASK);
  }

 private:
  Memory& memory_;
  bool drawn_ = false;
  uint32_t at_ = 0;
  uint16_t under_ = 0;
};

}  // namespace pc
