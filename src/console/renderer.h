#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/color_mode.h"
#include "console/pen.h"
#include "console/screen_origin.h"
#include "console/text_screen.h"

namespace console {

// Draws TextScreen frames on an ANSI/VT terminal. It remembers the last frame and
// writes only the cells that changed, moving the cursor and changing the SGR pen
// only where needed. Each frame goes to the sink in one piece.
class Renderer {
 public:
  using Sink = std::function<void(std::string_view)>;

  Renderer(ColorMode mode, Sink sink);

  // The terminal's size. Any resize redraws everything; a terminal smaller than
  // 80 x 25 shows a one-line message instead of the screen.
  void resize(int termRows, int termCols);

  // Forget what the terminal shows (after it was used by someone else, e.g. on
  // resume from a stop): the next frame is drawn in full.
  void invalidate();

  void render(const TextScreen& screen);
  // The same, when only `rows` may differ from the last frame (a full frame, after
  // a resize or invalidate, draws every row all the same).
  void render(const TextScreen& screen, const RowSet& rows);

  // Draws the machine's cells over a host program that has the terminal whole:
  // those that differ from `mirror` (the page's bytes as the program left it) or
  // that were drawn over before (`covered`, a flag a terminal cell), which are
  // covered afterwards; with the machine's cursor. `fresh`: none is drawn yet.
  void renderOverlay(const TextScreen& screen, std::span<const uint8_t> mirror,
                     std::vector<uint8_t>& covered, bool fresh);
  // Forgets the terminal's pen, cursor and shape: a host program set them.
  void forgetTerminalState();

  bool fits() const { return termRows_ >= SCREEN_ROWS && termCols_ >= SCREEN_COLS; }
  ScreenOrigin origin() const { return origin_; }

 private:
  enum class CursorVisibility : uint8_t { UNKNOWN, SHOWN, HIDDEN };

  void renderTooSmall();
  void preparePens(bool monochrome);
  void writeCell(const TextScreen& screen, int row, int col);
  void moveTo(const TextScreen& screen, int termRow, int termCol);
  void moveCursor(int termRow, int termCol);
  bool tryRewriteGap(const TextScreen& screen, int screenRow, int fromCol, int gap);
  void putGlyph(const Cell& cell);
  void placeCursor(const CursorState& cursor, bool monochrome);
  void setVisibility(CursorVisibility visibility);
  void flush();

  ColorMode mode_;
  Sink sink_;
  std::string out_;
  int termRows_ = SCREEN_ROWS;
  int termCols_ = SCREEN_COLS;
  ScreenOrigin origin_{};

  TextScreen last_{};
  // The pen of every attribute, for the adapter of the last frame.
  std::array<Pen, 256> pens_{};
  bool pensValid_ = false;
  bool pensMonochrome_ = false;
  bool lastValid_ = false;
  bool messageShown_ = false;
  Pen pen_{};
  int curRow_ = -1;  // terminal cursor, -1 when unknown
  int curCol_ = -1;
  CursorVisibility visibility_ = CursorVisibility::UNKNOWN;
  int cursorStyle_ = -1;  // last DECSCUSR parameter, -1 when unknown
  // The machine's cells as last drawn over a host program.
  TextScreen overlay_{};
};

}  // namespace console
