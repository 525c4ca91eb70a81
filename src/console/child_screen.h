#pragma once
// A host program's terminal screen, kept by libvterm from what the program
// writes, and copied into a text page of the machine as PC cells: code page
// 437 characters, the sixteen PC colours, bold as bright. What the terminal
// answers (device status, attributes) and the keys it encodes go to `reply`.

#include <vterm.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "console/pty_child.h"

namespace console {

struct ChildCursor {
  int row = 0;
  int col = 0;
  bool visible = true;
};

class ChildScreen {
 public:
  using Reply = std::function<void(std::string_view)>;

  ChildScreen(PtySize size, Reply reply);
  ~ChildScreen();
  ChildScreen(const ChildScreen&) = delete;
  ChildScreen& operator=(const ChildScreen&) = delete;

  void feed(std::string_view bytes);
  void resize(PtySize size);
  PtySize size() const { return size_; }

  // Writes the rows changed since the last copy (every row after `all`) into
  // `page`: `size().cols` cells of character and attribute a row.
  void copyChanged(std::span<uint8_t> page, bool all);
  ChildCursor cursor() const;

  // Keys, encoded in the program's current modes (cursor keys, keypad).
  void key(VTermKey key, VTermModifier mod);
  void character(uint32_t ch, VTermModifier mod);

  // One cell as the machine shows it (for the copy and its tests).
  uint16_t cellAt(int row, int col) const;

 private:
  static int Damage(VTermRect rect, void* user);
  static int MoveCursor(VTermPos pos, VTermPos old, int visible, void* user);
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user);
  static void Output(const char* bytes, size_t length, void* user);
  uint8_t attributeOf(const VTermScreenCell& cell) const;
  int pcColor(VTermColor colour, int fallback) const;

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  PtySize size_;
  Reply reply_;
  std::vector<bool> dirtyRows_;
  bool cursorVisible_ = true;
};

}  // namespace console
