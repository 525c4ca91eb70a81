#pragma once
// A host program's screen mirrored in the machine's active text page: the rows
// that changed copied in, the BIOS cursor put where the program's is (hidden
// while the program hides it or it lies outside the page). The program's
// terminal has the size of the machine's text mode, or the host's own terminal
// size once the host gives one; then the page mirrors its centre, where the
// terminal back end shows the machine's screen.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "bridge/child_screen.h"
#include "bridge/pty_child.h"
#include "pc/host_layer.h"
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
  // The screen takes the machine's text size (or keeps the host's size while
  // the page mirrors a larger screen); true when what the page shows changed.
  bool followTextSize();
  // The program's terminal has the host terminal's size from now on.
  void setHostSize(PtySize size);
  // Where the page's mirror is kept for the terminal back end, which draws the
  // machine's cells only where the page differs from it; null for nowhere.
  void setHostLayer(pc::HostLayer* layer) { layer_ = layer; }
  // The cursor shape the machine had when the program started, put back.
  void restoreCursorShape() { setCursorShape(shape_); }

 private:
  pc::Regs video(pc::Regs r);
  void setCursorShape(uint16_t shape);
  bool mirroredRowChanged() const;
  // What the page now shows, kept in the host layer as its mirror.
  void mirrorOnLayer(std::span<const uint8_t> page);

  pc::Machine& machine_;
  ChildScreen& screen_;
  Resized resized_;
  PtySize size_;  // the text page's
  std::optional<PtySize> hostSize_;
  pc::HostLayer* layer_ = nullptr;
  uint16_t shape_ = 0;
  bool cursorVisible_ = true;
};

}  // namespace bridge
