#pragma once
// Frame characters (code page 437) of the box styles.

#include <cstdint>

namespace devices {

struct BoxChars {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

inline constexpr BoxChars BOX_STYLES[] = {
    {218, 191, 192, 217, 196, 179},  // 1 single
    {201, 187, 200, 188, 205, 186},  // 2 double
    {213, 184, 212, 190, 205, 179},  // 3 double horizontal, single vertical
    {214, 183, 211, 189, 196, 186},  // 4 single horizontal, double vertical
};
inline constexpr int16_t BOX_SINGLE = 1;
inline constexpr int16_t BOX_DOUBLE = 2;

// Styles 1 to 4 from the table; any other value v draws the whole frame in character v.
inline BoxChars BoxCharsForStyle(int16_t style) {
  if (style >= 1 && style <= 4) return BOX_STYLES[style - 1];
  const uint8_t v = uint8_t(style);
  return BoxChars{v, v, v, v, v, v};
}

}  // namespace devices
