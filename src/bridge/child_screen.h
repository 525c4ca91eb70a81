#pragma once
// A host program's terminal screen: libvterm's terminal state parses what the
// program writes, and the screen keeps its cells already as PC cells (code
// page 437 characters, the sixteen PC colours, bold as bright), rows held so
// that a scroll moves rows, not cells. Changed rows are copied into a text
// page of the machine. What the terminal answers (device status, attributes)
// and the keys it encodes go to `reply`.

#include <vterm.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "bridge/invisible_characters.h"
#include "bridge/pty_child.h"
#include "bridge/sequence_guard.h"
#include "bridge/utf8_stream.h"

namespace bridge {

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

  // Where a text page of `pageSize` lies on this screen: its centre, as the
  // terminal back end centres the machine's screen in a larger terminal.
  ChildCursor mirrorOrigin(PtySize pageSize) const;
  // Mirrors the region at mirrorOrigin(pageSize) into `page` (`pageSize.cols`
  // cells of character and attribute a row): the rows changed since the last
  // copy, every row after `all`. Cells of the page beyond this screen are blank.
  void copyChanged(std::span<uint8_t> page, PtySize pageSize, bool all);
  ChildCursor cursor() const;
  // Whether row `row` changed since the last copy.
  bool rowChanged(int row) const { return dirtyRows_[size_t(row)]; }

  // Keys, encoded in the program's current modes (cursor keys, keypad).
  void key(VTermKey key, VTermModifier mod);
  void character(uint32_t ch, VTermModifier mod);
  // Text pasted as one paste: bracketed when the program asked for that.
  void paste(std::string_view text);

  // One cell as the machine shows it (for the copy and its tests).
  uint16_t cellAt(int row, int col) const;

 private:
  // The most libvterm is given in one write (its stack use grows with it).
  static constexpr size_t VTERM_WRITE_BYTES = 4096;

  // Hands bytes to libvterm, cut where its decoding would depend on the reads.
  void write(std::string_view bytes);
  void writeBounded(std::string_view bytes);
  using Row = std::vector<uint16_t>;
  static int PutGlyph(VTermGlyphInfo* info, VTermPos pos, void* user);
  static int MoveCursor(VTermPos pos, VTermPos old, int visible, void* user);
  static int ScrollRect(VTermRect rect, int downward, int rightward, void* user);
  static int MoveRect(VTermRect dest, VTermRect src, void* user);
  static int Erase(VTermRect rect, int selective, void* user);
  static int InitPen(void* user);
  static int SetPenAttr(VTermAttr attr, VTermValue* value, void* user);
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user);
  static void Output(const char* bytes, size_t length, void* user);
  int pcColor(VTermColor colour, int fallback) const;
  void updatePen();
  uint16_t blank() const { return uint16_t(' ' | (penAttr_ & 0x70) << 8 | 0x07 << 8); }
  void fill(VTermRect rect, uint16_t cell);
  void markRows(int start, int end);

  VTerm* vt_ = nullptr;
  Utf8Stream utf8_;
  InvisibleCharacters invisible_;
  SequenceGuard sequences_;
  int lastGlyphWidth_ = 0;  // of the character printed last, which REP repeats
  VTermState* state_ = nullptr;
  PtySize size_;
  Reply reply_;
  std::vector<Row> rows_;
  std::vector<Row> savedRows_;  // the main screen while the alternate one shows
  std::vector<bool> dirtyRows_;
  VTermPos cursor_{};
  bool cursorVisible_ = true;
  // The pen: its colours and attributes, and the PC attribute they make.
  VTermColor fg_{};
  VTermColor bg_{};
  bool bold_ = false;
  bool reverse_ = false;
  bool blink_ = false;
  uint8_t penAttr_ = 0x07;
};

}  // namespace bridge
