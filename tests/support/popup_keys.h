#pragma once
// Keys as a user gives them to the resident calculator and the program under it,
// on the test machine: the hot key, Esc, and keys typed one at a time with a tick
// for each, as a person types.

#include <string_view>

#include "support/test_pc.h"

namespace support {

namespace scan {
inline constexpr uint8_t KEYPAD_PLUS = 0x4E;  // the calculator's plus
}  // namespace scan

// Right Shift + SpaceBar, a moment after the last key (the kernel lets the first
// tick pass), then as long as the machine has work.
inline void PressHotKey(TestPc& pc) {
  pc.runTicks(2);
  pc.press(scan::RIGHT_SHIFT);
  pc.tap(scan::SPACE);
  pc.release(scan::RIGHT_SHIFT);
  pc.runTicks(2);  // a program that polls the BIOS is popped up over at a tick
  pc.runUntilIdle();
}

inline void PressEsc(TestPc& pc) {
  pc.tap(scan::ESC);
  pc.runUntilIdle();
}

// Keys with two ticks after each: '+' is the keypad's plus, '\b' Backspace, the
// rest typed. Ends early when the machine's programs have all ended.
inline pc::RunResult TypeKeys(TestPc& pc, std::string_view keys) {
  for (const char key : keys) {
    if (key == '+')
      pc.tap(scan::KEYPAD_PLUS);
    else if (key == '\b')
      pc.tap(scan::BACKSPACE);
    else
      pc.type(std::string_view(&key, 1));
    if (const pc::RunResult run = pc.runTicks(2); run.stop == pc::RunStop::EXITED) return run;
  }
  return pc.runUntilIdle();
}

}  // namespace support
