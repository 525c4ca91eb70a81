#pragma once

#include <cstdint>

namespace pc {

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The sixteen colours of the PC's colour text modes (index = attribute nibble).
Rgb PcColorRgb(int pcColor);

// The nearest entry of the 256-colour palette's fixed part (16-255: the 6x6x6 cube
// and the grey ramp; 0-15 are left out because terminals let users restyle them).
int PcColorTo256(int pcColor);

// The ANSI colour number 0-15 (red = 1, blue = 4) for a PC colour (blue = 1, red = 4).
int PcColorToAnsi16(int pcColor);

// The PC colour of an ANSI colour number 0-15.
int Ansi16ToPcColor(int ansi);

// The PC colour nearest to an RGB colour.
int NearestPcColor(Rgb colour);

}  // namespace pc
