#include "engine/keypad_input.h"

#include "engine/cursor_moves.h"
#include "engine/key_codes.h"
#include "engine/key_highlight.h"
#include "engine/keyboard_table.h"
#include "engine/mouse_snap.h"
#include "engine/scan_codes.h"

namespace engine {
namespace {

class KeypadSession {
 public:
  KeypadSession(KeypadIo& io, KeypadState& state, CalcState& s, uint16_t videoSegment)
      : io_(io), state_(state), s_(s), videoSegment_(videoSegment) {}

  void Run() {
    ShowPointer();
    while (!Requested()) {
      const PolledKey key = PollKey(io_);
      int16_t buttons = 0, left = 0, right = 0, shift = 0, col = 0, row = 0;
      if (key.scan == 0 && key.ch == 0) io_.ReadKeyAndMouse(buttons, left, right, shift, col, row);
      if (Requested()) break;
      if (key.scan != 0 || key.ch != 0) {
        // The highlight is read and written cell by cell: under a painted pointer it
        // would take the pointer's colours for the key's.
        HidePointer();
        if (HandleKey(TranslateScan(key.scan, key.ch, key.shift))) break;
        ShowPointer();
      } else if (left != 0 || right != 0) {
        if (HandleClick(row, col)) {
          chosenByClick_ = true;
          break;
        }
      }
    }
    Finish();
  }

 private:
  bool Requested() const { return s_.SleepRequest || s_.RemoveRequest; }
  KeyPosition Current() const { return {s_.CursorRow, s_.CursorCol}; }

  void Highlight(KeyPosition p) { ToggleKey(io_, p, videoSegment_); }

  // Toggles the current key off and the new key on.
  void MoveHighlight(KeyPosition to) {
    Highlight(Current());
    s_.CursorRow = to.row;
    s_.CursorCol = to.col;
    Highlight(to);
  }

  // Puts the highlight on a chosen key; a key already lit stays as it is, so a repeated
  // key is chosen again without toggling. The tall key is recorded as row 21 whichever
  // of its rows was clicked (only the wrap from the top of column 34 records row 23).
  void Select(KeyPosition key) {
    if (IsEqualsKey(key)) key = EQUALS_KEY_CELL;
    if (!SameKey(key, Current())) MoveHighlight(key);
    s_.CursorRow = key.row;
    s_.CursorCol = key.col;
  }

  bool HandleClick(int16_t row, int16_t col) {
    const auto key = SnapClick(row, col, s_.TableView);
    if (!key) return false;
    HidePointer();
    Select(*key);
    // A click leaves the highlight where no keyboard key put it.
    state_.LastScan = 0;
    return true;
  }

  // Acts on one translated key; true when the call is over.
  bool HandleKey(int16_t s) {
    if (s == SCAN_ESC) return Escape();
    if (s == SCAN_BACKSPACE) {
      s_.KeyCode = BACKSPACE_KEY;
      return true;
    }
    if (s == SCAN_ENTER) {
      Select(EQUALS_KEY_CELL);
      state_.LastScan = SCAN_ENTER;
      return true;
    }
    if (s == SCAN_SPACE) return OnKeypad(Current());
    if (const KeyboardKey* key = FindKeyboardKey(s)) {
      if (s_.TableView && s != SCAN_PAD_MINUS && s != SCAN_PAD_PLUS) return false;
      // A repeated key leaves the highlight alone; so does a key the highlight is
      // already on after a click, Enter or a key that moved it.
      Select(key->position);
      state_.LastScan = s;
      return true;
    }
    if (IsCursorMove(s)) Move(s);
    return false;
  }

  bool Escape() {
    Highlight(Current());
    state_.LastScan = SCAN_ESC;
    KeyPosition to{9, s_.CursorCol};
    if (s_.HistoryView) {
      to = HISTORY_KEY_CELL;
    } else if (s_.TableView) {
      to = EQUALS_KEY_CELL;
    } else {
      // Row 9 of the right block is the table line, not a key: use the leave key.
      if (InRightBlock(to.col)) to.col = EQUALS_COL;
      s_.SleepRequest = true;
    }
    s_.CursorRow = to.row;
    s_.CursorCol = to.col;
    Highlight(to);
    return true;
  }

  void Move(int16_t s) {
    if (s_.TableView && !MoveAllowedInTableView(Current(), s)) return;
    const int steps = StepCount(Current(), s, state_.LastScan);
    for (int i = 0; i < steps; ++i) MoveHighlight(StepFrom(Current(), s));
    state_.LastScan = s;
  }

  static bool OnKeypad(KeyPosition p) {
    return (p.row >= 7 && p.row <= 23 && p.col >= 10 && p.col <= 38) ||
           (p.row >= 12 && p.row <= 22 && p.col >= 42 && p.col <= 70);
  }

  void ShowPointer() {
    if (pointerShown_) return;
    io_.MouseShow();
    pointerShown_ = true;
  }
  void HidePointer() {
    if (!pointerShown_) return;
    io_.MouseHide();
    pointerShown_ = false;
  }

  void Finish() {
    HidePointer();
    // After a click, wait for both buttons to come up, so that it is not seen
    // twice. A button down after a keyboard key is a click of its own (pressed
    // while the key was handled), for the next call.
    if (!chosenByClick_) return;
    for (;;) {
      int16_t buttons = 0, left = 0, right = 0, shift = 0, col = 0, row = 0;
      io_.ReadKeyAndMouse(buttons, left, right, shift, col, row);
      if ((left == 0 && right == 0) || s_.RemoveRequest) break;
    }
  }

  KeypadIo& io_;
  KeypadState& state_;
  CalcState& s_;
  uint16_t videoSegment_;
  bool pointerShown_ = false;
  bool chosenByClick_ = false;
};

}  // namespace

PolledKey PollKey(KeypadIo& io) {
  int16_t shiftState = 0;
  PolledKey key;
  io.ReadKey(shiftState, key.scan, key.ch);
  if (key.scan == 0 && key.ch == 0) return {};
  key.shift = (shiftState & 2) != 0 ? SHIFT_LEFT : (shiftState & 1) != 0 ? SHIFT_RIGHT : SHIFT_NONE;
  return key;
}

}  // namespace engine

namespace engine {

void KeypadInput(KeypadIo& io, KeypadState& state, CalcState& s, uint16_t videoSegment) {
  KeypadSession(io, state, s, videoSegment).Run();
}

}  // namespace engine
