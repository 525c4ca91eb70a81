#include "console/renderer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

#include "pc/code_page_437.h"

namespace console {
namespace {

// DECSCUSR: 1 blinking block, 3 blinking underline (the PC's cursor blinks).
constexpr int STYLE_BLOCK = 1;
constexpr int STYLE_UNDERLINE = 3;
constexpr uint8_t CURSOR_HIDDEN_BIT = 0x20;
constexpr int CSI_BYTES = 2;
constexpr int CELLS_PER_WORD = 4;
static_assert(SCREEN_COLS % CELLS_PER_WORD == 0);

void AppendNumber(std::string& out, int n) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, size_t(end - digits));
}

// The words (a size such as "80 x 25" is one) in lines of at most `width`
// characters, broken between words; a word wider than a line is cut.
std::vector<std::string> WrapAtWords(const std::vector<std::string>& words, int width) {
  const size_t limit = size_t(std::max(width, 1));
  std::vector<std::string> lines(1);
  for (std::string word : words) {
    while (!word.empty()) {
      std::string& line = lines.back();
      const size_t room = line.empty() ? limit : limit - std::min(limit, line.size() + 1);
      if (word.size() <= room) {
        if (!line.empty()) line += ' ';
        line += word;
        break;
      }
      if (line.empty()) {  // wider than a line: cut
        line = word.substr(0, limit);
        word.erase(0, limit);
        line.erase(line.find_last_not_of(' ') + 1);
        word.erase(0, word.find_first_not_of(' '));
      }
      lines.emplace_back();
    }
  }
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace

Renderer::Renderer(ColorMode mode, Sink sink) : mode_(mode), sink_(std::move(sink)) {
  out_.reserve(64 * 1024);
}

void Renderer::resize(int termRows, int termCols) {
  termRows_ = termRows;
  termCols_ = termCols;
  origin_ = fits() ? ScreenOrigin{(termRows - SCREEN_ROWS) / 2, (termCols - SCREEN_COLS) / 2}
                   : ScreenOrigin{};
  invalidate();
}

void Renderer::invalidate() {
  lastValid_ = false;
  messageShown_ = false;
  curRow_ = curCol_ = -1;
  visibility_ = CursorVisibility::UNKNOWN;
  cursorStyle_ = -1;
}

void Renderer::render(const TextScreen& screen) {
  render(screen, RowSet().set());
}

void Renderer::render(const TextScreen& screen, const RowSet& rows) {
  render(screen, rows, nullptr);
}

void Renderer::render(const TextScreen& screen, const RowSet& rows, const pc::HostLayer* host) {
  if (host && (!host->shown() || host->size() != pc::HostLayer::Size{termRows_, termCols_}))
    host = nullptr;
  // The margins a host layer filled are cleared by a full frame once it is gone.
  if (!host && hostDrawn_) lastValid_ = false;
  if (!fits()) {
    renderTooSmall();
    return;
  }
  bool full = !lastValid_;
  if (full) {
    // Reset the pen first so that the clear fills the margins with the default colours.
    out_ += "\x1b[0m\x1b[2J";
    pen_ = Pen{};
    curRow_ = curCol_ = -1;
  }
  // Another adapter changes every cell's pen.
  const bool everyRow = full || screen.monochrome != last_.monochrome;
  if (everyRow || !pensValid_) {
    for (int attr = 0; attr < 256; ++attr)
      pens_[size_t(attr)] = PenForAttribute(uint8_t(attr), screen.monochrome, mode_);
    pensValid_ = true;
  }
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    if (everyRow) {
      for (int c = 0; c < SCREEN_COLS; ++c) writeCell(screen, r, c);
    } else if (rows.test(size_t(r))) {
      // Rows are rewritten far more often than they change: the cells are compared
      // four at a time, and only those that differ are looked at one by one.
      const Cell* now = screen.cells[r].data();
      const Cell* was = last_.cells[r].data();
      for (int c = 0; c < SCREEN_COLS; c += CELLS_PER_WORD) {
        if (std::memcmp(now + c, was + c, sizeof(Cell) * CELLS_PER_WORD) == 0) continue;
        for (int k = c; k < c + CELLS_PER_WORD; ++k)
          if (now[k] != was[k]) writeCell(screen, r, k);
      }
    } else {
      continue;
    }
    last_.cells[r] = screen.cells[r];
  }
  hostDrawn_ = host != nullptr;
  if (host)
    renderHost(*host, full || everyRow);
  else
    lastHost_.clear();  // drawn again in full when a layer comes back
  if (!host || !placeHostCursor(*host, screen.cursor))
    placeCursor(screen.cursor, screen.monochrome);
  last_.cursor = screen.cursor;
  last_.monochrome = screen.monochrome;
  lastValid_ = true;
  flush();
}

void Renderer::renderTooSmall() {
  if (messageShown_) return;
  out_ += "\x1b[0m\x1b[2J";
  pen_ = Pen{};
  setVisibility(CursorVisibility::HIDDEN);
  const std::string size = std::to_string(termCols_) + " x " + std::to_string(termRows_);
  const std::vector<std::string> lines =
      WrapAtWords({"TALLYPOP",   "needs", "a",      "terminal", "of",        "at",        "least",
                   "80 x 25",    "(this", "one",    "is",       size + ").", "Make",      "it",
                   "larger, or", "press", "Ctrl+C", "to",       "end",       "TALLYPOP;", "until",
                   "then",       "no",    "key",    "is",       "taken."},
                  termCols_);
  for (size_t i = 0; i < lines.size() && int(i) < termRows_; ++i) {
    out_ += "\x1b[";
    if (i > 0) AppendNumber(out_, int(i) + 1);
    out_ += 'H';
    out_ += lines[i];
  }
  curRow_ = curCol_ = -1;
  messageShown_ = true;
  lastValid_ = false;
  flush();
}

void Renderer::writeCell(const TextScreen& screen, int row, int col) {
  moveTo(screen, origin_.row + row, origin_.col + col);
  putGlyph(screen.at(row, col));
}

void Renderer::putGlyph(const Cell& cell) {
  const Pen& pen = pens_[cell.attr];
  if (!(pen == pen_)) {
    AppendPenChange(out_, pen_, pen, mode_);
    pen_ = pen;
  }
  out_ += pen.invisible ? std::string_view(" ") : pc::Cp437ToUtf8(cell.ch);
  // Writing the last column leaves the terminal in its pending-wrap state.
  if (++curCol_ >= termCols_) curRow_ = curCol_ = -1;
}

void Renderer::moveTo(const TextScreen& screen, int termRow, int termCol) {
  if (curRow_ == termRow && curCol_ >= 0 && termCol > curCol_ && curCol_ >= origin_.col) {
    const int gap = termCol - curCol_;
    if (tryRewriteGap(screen, termRow - origin_.row, curCol_ - origin_.col, gap)) return;
  }
  moveCursor(termRow, termCol);
}

void Renderer::moveCursor(int termRow, int termCol) {
  if (curRow_ == termRow && curCol_ == termCol) return;
  if (curRow_ == termRow && curCol_ >= 0 && termCol > curCol_) {
    const int gap = termCol - curCol_;
    out_ += "\x1b[";
    if (gap > 1) AppendNumber(out_, gap);
    out_ += 'C';
  } else {
    out_ += "\x1b[";
    if (termRow > 0 || termCol > 0) AppendNumber(out_, termRow + 1);
    if (termCol > 0) {
      out_ += ';';
      AppendNumber(out_, termCol + 1);
    }
    out_ += 'H';
  }
  curRow_ = termRow;
  curCol_ = termCol;
}

// Skipping a few unchanged cells is often cheaper by writing them again than by a
// cursor move, when they need no pen change.
bool Renderer::tryRewriteGap(const TextScreen& screen, int screenRow, int fromCol, int gap) {
  int moveBytes = CSI_BYTES + 1 + (gap > 1 ? (gap > 9 ? 2 : 1) : 0);
  int bytes = 0;
  for (int c = fromCol; c < fromCol + gap; ++c) {
    const Cell& cell = screen.at(screenRow, c);
    const Pen& pen = pens_[cell.attr];
    if (pen != pen_) return false;
    bytes += pen.invisible ? 1 : static_cast<int>(pc::Cp437ToUtf8(cell.ch).size());
    if (bytes >= moveBytes) return false;
  }
  for (int c = fromCol; c < fromCol + gap; ++c) putGlyph(screen.at(screenRow, c));
  return true;
}

void Renderer::renderHost(const pc::HostLayer& host, bool all) {
  const size_t cells = size_t(termRows_) * size_t(termCols_);
  if (lastHost_.size() != cells) {
    lastHost_.assign(cells, 0);
    all = true;
  }
  if (!all && host.version() == hostVersion_) return;
  hostVersion_ = host.version();
  for (int row = 0; row < termRows_; ++row) {
    for (int col = 0; col < termCols_; ++col) {
      if (inScreen(row, col)) continue;
      const uint16_t cell = host.cell(row, col);
      uint16_t& last = lastHost_[size_t(row) * size_t(termCols_) + size_t(col)];
      if (!all && last == cell) continue;
      last = cell;
      moveCursor(row, col);
      putGlyph(Cell{uint8_t(cell), uint8_t(cell >> 8)});
    }
  }
}

// The host program's cursor, where it lies outside the machine's screen and
// the machine's own is hidden; false when the machine's cursor is placed instead.
bool Renderer::placeHostCursor(const pc::HostLayer& host, const CursorState& machine) {
  const pc::HostLayer::Cursor cursor = host.cursor();
  const bool hidden = (machine.startLine & CURSOR_HIDDEN_BIT) != 0;
  if (!hidden || !cursor.visible || inScreen(cursor.row, cursor.col)) return false;
  moveCursor(cursor.row, cursor.col);
  setVisibility(CursorVisibility::SHOWN);
  return true;
}

void Renderer::placeCursor(const CursorState& cursor, bool monochrome) {
  // The BIOS hides the cursor by its shape (bit 5 of the start line, or a start
  // line below the end line or below the cell, as the 1600h of a hidden cursor
  // has), and programs also park it off the screen.
  const int cellLines = monochrome ? 14 : 8;
  const int start = cursor.startLine & 0x1F;
  const bool visible = !(cursor.startLine & CURSOR_HIDDEN_BIT) && start <= cursor.endLine &&
                       start < cellLines && cursor.row < SCREEN_ROWS && cursor.col < SCREEN_COLS;
  if (!visible) {
    setVisibility(CursorVisibility::HIDDEN);
    return;
  }
  const int style = start >= cellLines / 2 ? STYLE_UNDERLINE : STYLE_BLOCK;
  if (style != cursorStyle_) {
    out_ += "\x1b[";
    AppendNumber(out_, style);
    out_ += " q";
    cursorStyle_ = style;
  }
  int row = origin_.row + cursor.row, col = origin_.col + cursor.col;
  if (curRow_ != row || curCol_ != col) {
    out_ += "\x1b[";
    AppendNumber(out_, row + 1);
    out_ += ';';
    AppendNumber(out_, col + 1);
    out_ += 'H';
    curRow_ = row;
    curCol_ = col;
  }
  setVisibility(CursorVisibility::SHOWN);
}

void Renderer::setVisibility(CursorVisibility visibility) {
  if (visibility_ == visibility) return;
  out_ += visibility == CursorVisibility::SHOWN ? "\x1b[?25h" : "\x1b[?25l";
  visibility_ = visibility;
}

void Renderer::flush() {
  if (out_.empty()) return;
  sink_(out_);
  out_.clear();
}

}  // namespace console
