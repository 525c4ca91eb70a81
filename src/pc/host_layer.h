#pragma once
// The screen of a host program that has the whole terminal (a bridged host
// command), beside the machine's own. The program that owns it keeps its cells
// there, as PC cells, at the terminal's size; the terminal back end tells the
// terminal's size and draws these cells around the machine's screen, whose text
// page mirrors their centre. While no program shows a screen here, the back end
// draws the machine's screen alone.

#include <cstdint>
#include <vector>

namespace pc {

class HostLayer {
 public:
  struct Size {
    int rows = 0;
    int cols = 0;
    friend bool operator==(const Size&, const Size&) = default;
  };
  struct Cursor {
    int row = 0;
    int col = 0;
    bool visible = false;
    friend bool operator==(const Cursor&, const Cursor&) = default;
  };

  // The terminal's size, told by the terminal back end; {0, 0} before it is.
  void setTerminalSize(Size size) { terminal_ = size; }
  Size terminalSize() const { return terminal_; }

  // A program shows a screen of `size` here from now on (all blank), or no longer.
  void show(Size size) {
    size_ = size;
    cells_.assign(size_t(size.rows) * size_t(size.cols), BLANK);
    shown_ = true;
    ++version_;
  }
  void hide() {
    shown_ = false;
    ++version_;
  }
  bool shown() const { return shown_; }
  Size size() const { return size_; }

  uint16_t cell(int row, int col) const {
    return cells_[size_t(row) * size_t(size_.cols) + size_t(col)];
  }
  void setCell(int row, int col, uint16_t cell) {
    cells_[size_t(row) * size_t(size_.cols) + size_t(col)] = cell;
  }
  Cursor cursor() const { return cursor_; }
  void setCursor(Cursor cursor) { cursor_ = cursor; }
  // Says that cells or the cursor changed: what the back end compares to see
  // whether it has anything to draw.
  void changed() { ++version_; }
  uint64_t version() const { return version_; }

 private:
  static constexpr uint16_t BLANK = 0x0720;

  Size terminal_{};
  Size size_{};
  bool shown_ = false;
  std::vector<uint16_t> cells_;
  Cursor cursor_{};
  uint64_t version_ = 0;
};

}  // namespace pc
