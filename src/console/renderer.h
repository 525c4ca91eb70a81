#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/color_mode.h"
#include "console/pen.h"
#include "console/screen_origin.h"
#include "console/text_screen.h"
#include "pc/host_layer.h"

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
  // The same, with a host program's screen at the terminal's size around it (a
  // bridged command's): its cells outside the machine's screen are drawn too, and
  // its cursor where the machine's is hidden. Null, or another size, for none.
  void render(const TextScreen& screen, const RowSet& rows, const pc::HostLayer* host);

  bool fits() const { return termRows_ >= SCREEN_ROWS && termCols_ >= SCREEN_COLS; }
  ScreenOrigin origin() const { return origin_; }

 private:
  enum class CursorVisibility : uint8_t { UNKNOWN, SHOWN, HIDDEN };

  void renderTooSmall();
  void writeCell(const TextScreen& screen, int row, int col);
  void moveTo(const TextScreen& screen, int termRow, int termCol);
  void moveCursor(int termRow, int termCol);
  // The host layer's cells outside the machine's screen that changed.
  void renderHost(const pc::HostLayer& host, bool all);
  bool placeHostCursor(const pc::HostLayer& host, const CursorState& machine);
  bool inScreen(int termRow, int termCol) const {
    return termRow >= origin_.row && termRow < origin_.row + SCREEN_ROWS &&
           termCol >= origin_.col && termCol < origin_.col + SCREEN_COLS;
  }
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
  bool lastValid_ = false;
  bool messageShown_ = false;
  Pen pen_{};
  int curRow_ = -1;  // terminal cursor, -1 when unknown
  int curCol_ = -1;
  CursorVisibility visibility_ = CursorVisibility::UNKNOWN;
  int cursorStyle_ = -1;  // last DECSCUSR parameter, -1 when unknown
  // The host layer's cells as drawn last (the terminal's size), and its version.
  std::vector<uint16_t> lastHost_;
  uint64_t hostVersion_ = 0;
  bool hostDrawn_ = false;
};

}  // namespace console
