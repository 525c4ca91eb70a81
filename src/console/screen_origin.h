#pragma once

namespace console {

// Where the PC screen's top-left cell is drawn in the terminal (0-based). The
// renderer centres the screen; the input decoder subtracts the same offset.
struct ScreenOrigin {
  int row = 0;
  int col = 0;

  friend bool operator==(const ScreenOrigin&, const ScreenOrigin&) = default;
};

}  // namespace console
