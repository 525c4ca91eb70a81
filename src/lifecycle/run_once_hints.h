#pragma once
// The hints of a calculator that runs once: pictures 6 and 7 of the screen image,
// when the file has them, laid over the resident hints of window 1 (the hot key)
// and of windows 2 to 5 (Esc sleeps).

#include <cstdint>

namespace lifecycle {

struct HintPicture {
  int16_t slot, top, left, bottom, right;
  constexpr uint32_t bytes() const {
    return uint32_t(bottom - top + 1) * uint32_t(right - left + 1) * 2;
  }
};

inline constexpr HintPicture SPLASH_HINTS{6, 19, 9, 22, 39};
inline constexpr HintPicture WINDOW_HINTS{7, 5, 9, 5, 39};
inline constexpr HintPicture HINT_PICTURES[] = {SPLASH_HINTS, WINDOW_HINTS};

}  // namespace lifecycle
