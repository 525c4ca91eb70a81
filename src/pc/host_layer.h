#pragma once
// The terminal of a host program that has it whole (a bridged host command),
// shared between that program and the terminal back end. While the program
// runs, its output passes through to the terminal, and the machine's text page
// mirrors the centre of its screen. Where the page differs from the mirror (a
// resident program popped up over it), the back end draws the machine's cells
// and marks those terminal cells covered, after saving the terminal's cursor and
// pen (DECSC). When the program runs again, it draws the covered cells as it had
// them, puts the cursor and pen back (DECRC) and uncovers them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc {

class HostLayer {
 public:
  struct Size {
    int rows = 0;
    int cols = 0;
    friend bool operator==(const Size&, const Size&) = default;
  };
  // A mouse report for the program, as the terminal sent it (SGR form): the
  // button code with its modifier and motion bits, and the cell, 0-based.
  struct Mouse {
    int row = 0;
    int col = 0;
    uint32_t code = 0;
    bool press = false;
  };

  // The terminal's size, told by the terminal back end; {0, 0} before it is.
  // Everything covered before a resize is covered after it.
  void setTerminalSize(Size size) {
    if (size == terminal_) return;
    const bool anyCovered = overlaid_;
    terminal_ = size;
    covered_.assign(size_t(size.rows) * size_t(size.cols), anyCovered ? 1 : 0);
  }
  Size terminalSize() const { return terminal_; }

  // A program has the terminal from now on, or no longer.
  void begin() {
    active_ = true;
    overlaid_ = false;
    covered_.assign(covered_.size(), 0);
  }
  void end() {
    active_ = false;
    mice_.clear();
  }
  bool active() const { return active_; }

  // Bytes for the terminal, in order; the back end takes them as it draws.
  void write(std::string_view bytes) { output_ += bytes; }
  std::string& output() { return output_; }

  // The machine's text page as the program left it (character and attribute
  // bytes): what the page shows when nothing covers the program.
  void setMirror(std::span<const uint8_t> page) { mirror_.assign(page.begin(), page.end()); }
  std::span<const uint8_t> mirror() const { return mirror_; }

  // Whether the back end draws over the program; it saved the terminal's cursor
  // and pen then (DECSC), unless the terminal lost the program's screen whole
  // (someone else used it), when the program puts them back itself.
  bool overlaid() const { return overlaid_; }
  bool cursorSaved() const { return cursorSaved_; }
  void overlay() {
    overlaid_ = true;
    cursorSaved_ = true;
  }
  void loseScreen() {
    overlaid_ = true;
    cursorSaved_ = false;
    covered_.assign(covered_.size(), 1);
  }
  // One flag a terminal cell, row by row: drawn over by the back end since the
  // program last drew it.
  std::vector<uint8_t>& covered() { return covered_; }
  void uncover() {
    covered_.assign(covered_.size(), 0);
    overlaid_ = false;
  }

  // The program reset the terminal: the back end sets its own modes again.
  void requestModes() { modesLost_ = true; }
  bool takeModesRequest() { return std::exchange(modesLost_, false); }

  // Mouse reports from the terminal for the program (it asked for them).
  void mouse(const Mouse& report) { mice_.push_back(report); }
  std::vector<Mouse> takeMice() { return std::exchange(mice_, {}); }

 private:
  Size terminal_{};
  bool active_ = false;
  std::string output_;
  std::vector<uint8_t> mirror_;
  bool overlaid_ = false;
  bool cursorSaved_ = false;
  std::vector<uint8_t> covered_;
  bool modesLost_ = false;
  std::vector<Mouse> mice_;
};

}  // namespace pc
