#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "engine/keypad_io.h"

namespace engine_test {

// A scripted keyboard and mouse over an 80 x 25 attribute screen. A scripted click holds
// its button down for one look. When the main loop finds the script used up, the calculator's
// RemoveRequest is set so that a waiting KeypadInput returns.
class FakeKeypadIo final : public engine::KeypadIo {
 public:
  struct Event {
    bool isKey = true;
    int16_t shift = 0;  // shift state byte, for keys
    int16_t scan = 0;
    int16_t ch = 0;
    int16_t row = 0;  // for clicks
    int16_t col = 0;
  };

  explicit FakeKeypadIo(bool& removeRequest) : removeRequest_(removeRequest) {
    for (auto& row : attrs) row.fill(0x17);
  }

  void Key(int16_t scan, int16_t ch = 0, int16_t shift = 0) {
    script.push_back({true, shift, scan, ch, 0, 0});
  }
  void Click(int16_t row, int16_t col) { script.push_back({false, 0, 0, 0, row, col}); }

  void ReadScreenCell(int16_t row, int16_t col, uint8_t& ch, uint8_t& attr) override {
    ch = ' ';
    attr = attrs[row][col];
  }
  void PaintAttribute(int16_t row, int16_t col, uint8_t attr) override {
    attrs[row][col] = attr;
    ++paints;
  }
  void ReadKey(int16_t& shift, int16_t& scan, int16_t& ch) override {
    shift = scan = ch = 0;
    polledKey_ = script.empty() || !script.front().isKey;
    if (polledKey_) return;
    shift = script.front().shift;
    scan = script.front().scan;
    ch = script.front().ch;
    script.pop_front();
  }
  void ReadKeyAndMouse(int16_t& buttons, int16_t& left, int16_t& right, int16_t& shift,
                       int16_t& scanOrCol, int16_t& charOrRow) override {
    buttons = left = right = shift = scanOrCol = charOrRow = 0;
    const bool afterPoll = polledKey_;
    polledKey_ = false;
    if (script.empty()) {
      // Only the main loop's look counts as waiting for more input.
      if (afterPoll) {
        ranOut = true;
        removeRequest_ = true;
      }
      return;
    }
    const Event e = script.front();
    if (e.isKey) {
      scanOrCol = e.scan;
      charOrRow = e.ch;
      return;
    }
    script.pop_front();
    buttons = left = 1;
    scanOrCol = e.col;
    charOrRow = e.row;
  }
  void MouseShow() override { pointerShown = true; }
  void MouseHide() override { pointerShown = false; }

  std::array<std::array<uint8_t, 81>, 26> attrs{};
  std::deque<Event> script;
  int paints = 0;
  bool pointerShown = false;
  bool ranOut = false;

 private:
  bool& removeRequest_;
  bool polledKey_ = false;
};

}  // namespace engine_test
