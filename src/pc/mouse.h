#pragma once
// The mouse driver: interrupt 33h, and the host side that feeds it.
//
// The host queues pointer states (text cell and buttons); the machine applies
// them one at a time at delivery points. A button pressed by one state is not
// released by a later one before the program has seen it down (function 3, or
// a user handler called for the press), so a click that arrives as a press
// and a release together is never lost.

#include <cstdint>
#include <deque>

#include "pc/far.h"
#include "pc/input_source.h"
#include "pc/mouse_pointer.h"
#include "pc/regs.h"

namespace pc {

class Machine;

// Buttons (function 3, BX).
inline constexpr uint8_t MOUSE_LEFT = 0x01;
inline constexpr uint8_t MOUSE_RIGHT = 0x02;
inline constexpr uint8_t MOUSE_MIDDLE = 0x04;

// Events (the user handler's event mask and AX).
inline constexpr uint16_t MOUSE_MOVED = 0x01;
inline constexpr uint16_t MOUSE_LEFT_PRESSED = 0x02;
inline constexpr uint16_t MOUSE_LEFT_RELEASED = 0x04;
inline constexpr uint16_t MOUSE_RIGHT_PRESSED = 0x08;
inline constexpr uint16_t MOUSE_RIGHT_RELEASED = 0x10;
inline constexpr uint16_t MOUSE_MIDDLE_PRESSED = 0x20;
inline constexpr uint16_t MOUSE_MIDDLE_RELEASED = 0x40;

inline constexpr uint16_t MOUSE_BUTTON_COUNT = 2;
// The size function 15h reports for the state functions 16h and 17h.
inline constexpr uint16_t MOUSE_STATE_BYTES = 32;

struct MouseHandler {
  Far routine;
  uint16_t mask = 0;
  friend bool operator==(const MouseHandler&, const MouseHandler&) = default;
};

class MouseDriver : public InputSource {
 public:
  explicit MouseDriver(Machine& machine);
  ~MouseDriver() override;
  MouseDriver(const MouseDriver&) = delete;
  MouseDriver& operator=(const MouseDriver&) = delete;

  // False when the machine has no mouse (vector 33h stays at the bare IRET).
  bool present() const { return present_; }

  // Host side: the pointer is over text cell (col, row), counted from 0, with
  // `buttons` (MOUSE_LEFT | MOUSE_RIGHT | MOUSE_MIDDLE) down. Ignored without
  // a mouse.
  void hostEvent(uint16_t col, uint16_t row, uint8_t buttons);
  size_t queued() const { return queue_.size(); }
  bool holdsInput() const override { return !queue_.empty(); }

  // The driver's state as a program would see it.
  uint16_t x() const { return x_; }
  uint16_t y() const { return y_; }
  uint8_t buttons() const { return buttons_; }
  // 0: pointer shown; below 0: hidden (one show per hide undoes it).
  int16_t cursorFlag() const { return cursorFlag_; }
  bool pointerDrawn() const { return pointer_.drawn(); }
  MouseHandler handler() const { return handler_; }

  bool canDeliver() const override;
  void deliver() override;

 private:
  struct HostState {
    uint16_t col, row;
    uint8_t buttons;
  };
  using Function = void (MouseDriver::*)(Regs&);
  struct FunctionEntry {
    uint8_t number;
    Function run;
  };
  static const FunctionEntry FUNCTIONS[];

  void service(Regs& regs);
  void reset(Regs& regs);
  void show(Regs& regs);
  void hide(Regs& regs);
  void positionAndButtons(Regs& regs);
  void setPosition(Regs& regs);
  void setHandler(Regs& regs);
  void swapHandler(Regs& regs);
  void stateSize(Regs& regs);
  void saveState(Regs& regs);
  void restoreState(Regs& regs);

  TextScreen screen() const;
  void moveTo(uint32_t x, uint32_t y);
  // Draws or removes the pointer so that the screen matches the state.
  void updatePointer();
  uint32_t pointerCell() const;
  void callHandler(uint16_t events);

  Machine& machine_;
  bool present_ = false;
  std::deque<HostState> queue_;
  uint16_t x_ = 0, y_ = 0;
  uint8_t buttons_ = 0;
  uint8_t unseen_ = 0;    // pressed buttons the program has not seen down yet
  uint8_t unseenUp_ = 0;  // released buttons the program has not seen up yet
  int16_t cursorFlag_ = -1;
  MouseHandler handler_;
  bool inHandler_ = false;
  TextPointer pointer_;
};

}  // namespace pc
