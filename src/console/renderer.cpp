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
  if (everyRow) pensValid_ = false;
  preparePens(screen.monochrome);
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
  placeCursor(screen.cursor, screen.monochrome);
  last_.cursor = screen.cursor;
  last_.monochrome = screen.monochrome;
  lastValid_ = true;
  flush();
}

void Renderer::preparePens(bool monochrome) {
  if (pensValid_ && monochrome == pensMonochrome_) return;
  for (int attr = 0; attr < 256; ++attr)
    pens_[size_t(attr)] = PenForAttribute(uint8_t(attr), monochrome, mode_);
  pensValid_ = true;
  pensMonochrome_ = monochrome;
}

void Renderer::forgetTerminalState() {
  pen_ = Pen{};
  curRow_ = curCol_ = -1;
  visibility_ = CursorVisibility::UNKNOWN;
  cursorStyle_ = -1;
  // What the terminal shows of the machine's screen is the host program's now.
  lastValid_ = false;
}

void Renderer::renderOverlay(const TextScreen& screen, std::span<const uint8_t> mirror,
                             std::vector<uint8_t>& covered, bool fresh) {
  const size_t terminalCells = size_t(termRows_) * size_t(termCols_);
  if (covered.size() != terminalCells) covered.assign(terminalCells, 1);
  if (fresh) messageShown_ = false;
  if (!fits()) {
    // The message clears the terminal: all of it is the program's to draw again.
    renderTooSmall();
    std::fill(covered.begin(), covered.end(), uint8_t{1});
    return;
  }
  // The program's pen may carry what the machine's never sets (italics, say).
  if (fresh) {
    out_ += "\x1b[0m";
    pen_ = Pen{};
  }
  preparePens(screen.monochrome);
  const size_t rowBytes = size_t(SCREEN_COLS) * sizeof(Cell);
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    const Cell* now = screen.cells[size_t(r)].data();
    const bool mirrored = mirror.size() >= (size_t(r) + 1) * rowBytes;
    const uint8_t* was = mirrored ? mirror.data() + size_t(r) * rowBytes : nullptr;
    uint8_t* flags = &covered[size_t(origin_.row + r) * size_t(termCols_) + size_t(origin_.col)];
    for (int c = 0; c < SCREEN_COLS; ++c) {
      const bool differs =
          !was || std::memcmp(now + c, was + size_t(c) * sizeof(Cell), sizeof(Cell)) != 0;
      if (!differs && !flags[c]) continue;
      Cell& last = overlay_.cells[size_t(r)][size_t(c)];
      if (flags[c] && !fresh && last == now[c]) continue;
      moveCursor(origin_.row + r, origin_.col + c);
      putGlyph(now[c]);
      last = now[c];
      flags[c] = 1;
    }
  }
  placeCursor(screen.cursor, screen.monochrome);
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
