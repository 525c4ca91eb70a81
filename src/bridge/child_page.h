#pragma once
// A host program's screen shown in the machine's active text page: the rows
// that changed copied in, the BIOS cursor put where the program's is (hidden
// while the program hides it), and the program's terminal kept at the size of
// the machine's text mode.

#include <cstdint>
#include <functional>

#include "bridge/child_screen.h"
#include "bridge/pty_child.h"
#include "pc/machine.h"

namespace bridge {

class ChildPage {
 public:
  // Told the new size whenever the text mode's size changes (the pty follows).
  using Resized = std::function<void(PtySize)>;

  ChildPage(pc::Machine& machine, ChildScreen& screen, Resized resized);

  // The size of the machine's text mode: its columns, and the rows an
  // EGA-class BIOS keeps (25 where it keeps none).
  static PtySize TextSize(const pc::Memory& memory);

  // Copies what changed (everything after `all`) into the active page and
  // puts the BIOS cursor where the program's is; nothing outside a text mode.
  void show(bool all);
  // The screen takes the machine's text size; true when it changed.
  bool followTextSize();
  // The cursor shape the machine had when the program started, put back.
  void restoreCursorShape() { setCursorShape(shape_); }

 private:
  pc::Regs video(pc::Regs r);
  void setCursorShape(uint16_t shape);

  pc::Machine& machine_;
  ChildScreen& screen_;
  Resized resized_;
  PtySize size_;
  uint16_t shape_ = 0;
  bool cursorVisible_ = true;
};

}  // namespace bridge
