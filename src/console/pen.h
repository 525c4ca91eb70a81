#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/color_mode.h"

namespace console {

// The terminal's drawing state for one cell. Colours are PC colour numbers
// (0-15), -1 for the terminal's default.
struct Pen {
  int8_t fg = -1;
  int8_t bg = -1;
  bool bright = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
  bool invisible = false;  // drawn as a blank in the default pen

  friend bool operator==(const Pen&, const Pen&) = default;
};

// How a PC attribute looks on this terminal. On a monochrome adapter (or a terminal
// without colour) the attribute's monochrome meaning is used: 00h invisible, 70h
// reverse, 01h underline, bit 3 bright, bit 7 blink.
Pen PenForAttribute(uint8_t attr, bool monochrome, ColorMode mode);

// Whether text drawn in the terminal's pen `terminal` looks as drawn in `wanted`:
// the colours as seen (reverse video swaps them) and the attributes the same. A
// blank (`blank`) shows only its background, underline and blink.
bool LooksAlike(const Pen& terminal, const Pen& wanted, bool blank);

// Of the pens that look as `wanted` does, the one that pen `from` turns into with
// the fewest bytes: reverse video names a pen with swapped colours in a few, and a
// blank keeps whatever foreground the terminal has.
Pen CheapestPen(const Pen& from, const Pen& wanted, bool blank, ColorMode mode);

// Appends the SGR sequence that turns pen `from` into pen `to` (nothing if equal):
// the shorter of naming only what changes and naming `to` after a reset.
void AppendPenChange(std::string& out, const Pen& from, const Pen& to, ColorMode mode);
// The length of what AppendPenChange appends.
size_t PenChangeBytes(const Pen& from, const Pen& to, ColorMode mode);

// CheapestPen and PenChangeBytes for one colour mode, remembered: a frame asks for
// the same few pens many times over while it orders its cells.
class PenCosts {
 public:
  explicit PenCosts(ColorMode mode) : mode_(mode) {}

  Pen cheapest(const Pen& from, const Pen& wanted, bool blank);
  size_t bytes(const Pen& from, const Pen& to);

 private:
  struct Entry {
    uint32_t key = UINT32_MAX;
    Pen pen;
    uint8_t bytes = 0;
  };
  static constexpr size_t ENTRIES = 1024;

  ColorMode mode_;
  std::array<Entry, ENTRIES> cheapest_{};
  std::array<Entry, ENTRIES> bytes_{};
};

}  // namespace console
