#pragma once
// A host program's terminal screen: libvterm's terminal state parses what the
// program writes, and the screen keeps its cells as the terminal shows them
// (characters with their combining marks, colours in their own form, every
// attribute), the main screen and the alternate one, each cell with the PC cell
// it makes (code page 437 characters, the sixteen PC colours, bold as bright).
// Rows are held so that a scroll moves rows, not cells (a scroll of the whole
// screen moves none). Changed rows are copied into a text page of the machine;
// any cells can be drawn again on the user's terminal as the program has them.
// What the terminal answers (device status, attributes), the keys it encodes
// and the mouse reports go to `reply`.

#include <vterm.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/child_cell.h"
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

  // Appends what draws the cells flagged in `cells` (one byte a cell, rows of
  // size().cols, nonzero for a cell to draw) as the program has them: each at
  // its place (absolute positions, origin mode off), in its pen (set from a
  // reset, only where it changes), a two-cell character whole for either of
  // its cells. The terminal's cursor and pen are left where the drawing ends.
  void redraw(std::span<const uint8_t> cells, std::string& out) const;
  // Appends what gives the terminal the program's cursor visibility, cursor
  // shape and mouse tracking back.
  void restoreModes(std::string& out) const;
  // Appends what puts the terminal's cursor where the program's is, and sets
  // the program's pen.
  void restoreCursorAndPen(std::string& out) const;

  // Whether the program asked for mouse reports (clicks, drags or all moves).
  bool wantsMouse() const { return mouse_ != VTERM_PROP_MOUSE_NONE; }
  // A button (1-3, 4 and 5 the wheel) pressed or released at a cell of this
  // screen (0-based), reported in the program's modes and encoding; nothing
  // when it asked for none.
  void mouse(int row, int col, int button, bool pressed, VTermModifier mod);
  // The mouse moved to a cell: reported when the program's mode asks for it.
  void mouseMove(int row, int col, VTermModifier mod);

 private:
  // The most libvterm is given in one write (its stack use grows with it).
  static constexpr size_t VTERM_WRITE_BYTES = 4096;

  // Hands bytes to libvterm, cut where its decoding would depend on the reads.
  void write(std::string_view bytes);
  void writeBounded(std::string_view bytes);
  void afterReset();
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
  void updatePenPc();
  // Row `row` of the screen: rows_ is a ring that starts at top_.
  ChildRow& row(int at) {
    const size_t ring = top_ + size_t(at);
    return rows_[ring < rows_.size() ? ring : ring - rows_.size()];
  }
  const ChildRow& row(int at) const { return const_cast<ChildScreen*>(this)->row(at); }
  void unwrapRing();
  void scrollAll(int downward);
  void fill(VTermRect rect, const ChildCell& cell);
  void markRows(int start, int end);
  void blankOut(ChildRow& row, int col);
  void mendWideEdges(ChildRow& row, int from, int to);
  void join(char32_t mark);
  void moveMouse(int row, int col, VTermModifier mod);

  VTerm* vt_ = nullptr;
  Utf8Stream utf8_;
  InvisibleCharacters invisible_;
  SequenceGuard sequences_;
  int lastGlyphWidth_ = 0;  // of the character printed last, which REP repeats
  VTermState* state_ = nullptr;
  PtySize size_;
  Reply reply_;
  std::vector<ChildRow> rows_;
  size_t top_ = 0;
  // The main screen while the alternate one shows (else the alternate's cells).
  std::vector<ChildRow> savedRows_;
  size_t savedTop_ = 0;
  bool alternate_ = false;
  std::vector<uint8_t> dirtyRows_;
  // The characters that join the one before, dropped from the text being fed.
  std::vector<JoiningCharacter> joining_;
  // The cell of the character printed last, which a joining character joins,
  // while nothing has moved or covered it.
  struct LastGlyph {
    int row = -1;
    int col = 0;
    int width = 0;
  } glyph_;
  std::vector<ChildCell> moved_;  // the cells a rectangle move takes
  VTermPos cursor_{};
  bool cursorVisible_ = true;
  bool cursorBlink_ = true;
  int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  int mouse_ = VTERM_PROP_MOUSE_NONE;
  // The pen: libvterm's colours, the attributes, and the cells it makes: printed
  // (its PC attribute in `pc`) and erased (its colours only).
  VTermColor fg_{};
  VTermColor bg_{};
  ChildCell pen_;
  ChildCell blank_;
  uint8_t penAttr_ = 0x07;
  bool penPcStale_ = true;
  bool reset_ = false;  // libvterm was reset in the write that ran
};

}  // namespace bridge
