#pragma once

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

// Appends the SGR sequence that turns pen `from` into pen `to` (nothing if equal),
// naming only what changes.
void AppendPenChange(std::string& out, const Pen& from, const Pen& to, ColorMode mode);

}  // namespace console
