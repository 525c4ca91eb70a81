#include "console/renderer.h"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <cstdint>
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
constexpr int CELLS_PER_WORD = 4;
static_assert(SCREEN_COLS % CELLS_PER_WORD == 0);

void AppendNumber(std::string& out, int n) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, size_t(end - digits));
}

int Digits(int n) {
  int digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

// A control sequence with one parameter, left out when it is the default 1.
size_t CsiBytes(int n) {
  return size_t(3 + (n == 1 ? 0 : Digits(n)));
}

void AppendCsi(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) AppendNumber(out, n);
  out += final;
}

// Ways along a line: forward (CUF), a backspace a column, back (CUB), to the line's
// start (CR) and on, to the column outright (CHA).
enum class ColumnWay : uint8_t { NONE, FORWARD, BACKSPACES, BACK, FROM_START, OUTRIGHT };

struct Move {
  size_t bytes;
  bool absolute;  // CUP; else VPA when the row changes, then the column's way
  ColumnWay column;
};

// The shortest move of the cursor from a place (-1 when unknown) to another: CUP,
// the column left out for the first; or, from a known place, VPA to another row
// (absolute like CUP, so that no scrolling margins bend it, as they would CUU and
// CUD) and the shortest way along the line.
Move PlanMove(int fromRow, int fromCol, int row, int col) {
  const size_t cup =
      row == 0 && col == 0 ? 3 : size_t(3 + Digits(row + 1) + (col > 0 ? 1 + Digits(col + 1) : 0));
  Move best{cup, true, ColumnWay::NONE};
  if (fromRow < 0 || fromCol < 0) return best;
  const size_t vertical = fromRow != row ? CsiBytes(row + 1) : 0;
  const auto consider = [&](ColumnWay way, size_t bytes) {
    if (vertical + bytes < best.bytes) best = {vertical + bytes, false, way};
  };
  if (col == fromCol) consider(ColumnWay::NONE, 0);
  if (col > fromCol) consider(ColumnWay::FORWARD, CsiBytes(col - fromCol));
  if (col < fromCol && fromCol - col <= 3) consider(ColumnWay::BACKSPACES, size_t(fromCol - col));
  if (col < fromCol) consider(ColumnWay::BACK, CsiBytes(fromCol - col));
  consider(ColumnWay::FROM_START, 1 + (col > 0 ? CsiBytes(col) : 0));
  consider(ColumnWay::OUTRIGHT, CsiBytes(col + 1));
  return best;
}

void AppendMove(std::string& out, const Move& move, int fromRow, int fromCol, int row, int col) {
  if (move.absolute) {
    out += "\x1b[";
    if (row > 0 || col > 0) AppendNumber(out, row + 1);
    if (col > 0) {
      out += ';';
      AppendNumber(out, col + 1);
    }
    out += 'H';
    return;
  }
  if (fromRow != row) AppendCsi(out, row + 1, 'd');
  switch (move.column) {
    case ColumnWay::NONE:
      break;
    case ColumnWay::FORWARD:
      AppendCsi(out, col - fromCol, 'C');
      break;
    case ColumnWay::BACKSPACES:
      out.append(size_t(fromCol - col), '\b');
      break;
    case ColumnWay::BACK:
      AppendCsi(out, fromCol - col, 'D');
      break;
    case ColumnWay::FROM_START:
      out += '\r';
      if (col > 0) AppendCsi(out, col, 'C');
      break;
    case ColumnWay::OUTRIGHT:
      AppendCsi(out, col + 1, 'G');
      break;
  }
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

Renderer::Renderer(ColorMode mode, Sink sink) : mode_(mode), sink_(std::move(sink)), costs_(mode) {
  out_.reserve(64 * 1024);
  changes_.reserve(states_.size());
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
  changes_.clear();
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    const uint16_t rowStart = uint16_t(r * SCREEN_COLS);
    if (everyRow) {
      for (int c = 0; c < SCREEN_COLS; ++c) changes_.push_back(uint16_t(rowStart + c));
    } else if (rows.test(size_t(r))) {
      // Rows are rewritten far more often than they change: the cells are compared
      // four at a time, and only those that differ are looked at one by one.
      const Cell* now = screen.cells[r].data();
      const Cell* was = last_.cells[r].data();
      for (int c = 0; c < SCREEN_COLS; c += CELLS_PER_WORD) {
        if (std::memcmp(now + c, was + c, sizeof(Cell) * CELLS_PER_WORD) == 0) continue;
        for (int k = c; k < c + CELLS_PER_WORD; ++k)
          if (now[k] != was[k]) changes_.push_back(uint16_t(rowStart + k));
      }
    } else {
      continue;
    }
    last_.cells[r] = screen.cells[r];
  }
  drawChanges(screen, everyRow);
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

Renderer::Ink Renderer::inkOf(const Cell& cell) const {
  const Pen& pen = pens_[cell.attr];
  if (pen.invisible) return {Pen{}, true, " "};
  const std::string_view glyph = pc::Cp437ToUtf8(cell.ch);
  return {pen, glyph == " ", glyph};
}

bool Renderer::inPen(const Cell& cell) const {
  const Ink ink = inkOf(cell);
  return LooksAlike(pen_, ink.pen, ink.blank);
}

// The changed cells go out in runs (those next to each other on a row), each run
// whole and left to right; the next run is the one that costs the fewest bytes to
// reach and to change the pen for, so that runs of one look go together and the pen
// does not go back and forth between them. A full frame goes in screen order.
void Renderer::drawChanges(const TextScreen& screen, bool inOrder) {
  runs_.clear();
  for (uint16_t at : changes_) {
    states_[at] = PENDING;
    Run* last = runs_.empty() ? nullptr : &runs_.back();
    if (last && at == last->start + last->length && at % SCREEN_COLS != 0) {
      ++last->length;
    } else {
      runs_.push_back(Run{at, 1, false});
    }
  }
  for (size_t drawn = 0; drawn < runs_.size(); ++drawn) {
    Run* next = nullptr;
    size_t nextBytes = SIZE_MAX;
    for (Run& run : runs_) {
      if (run.drawn) continue;
      if (inOrder || drawn + 1 == runs_.size()) {
        next = &run;
        break;
      }
      const size_t bytes = runBytes(screen, run);
      if (bytes < nextBytes) {
        next = &run;
        nextBytes = bytes;
      }
    }
    drawRun(screen, *next);
  }
  for (uint16_t at : changes_) states_[at] = UNCHANGED;
}

// The bytes to reach a run and to change the pen for it, up to its first glyph (what
// follows in the run hardly depends on where it starts).
size_t Renderer::runBytes(const TextScreen& screen, const Run& run) {
  const int row = run.start / SCREEN_COLS, col = run.start % SCREEN_COLS;
  const int termRow = origin_.row + row, termCol = origin_.col + col;
  size_t bytes = gapBytes(screen, termRow, termCol);
  if (bytes == SIZE_MAX) bytes = moveBytes(termRow, termCol);
  Pen pen = pen_;
  for (int c = col; c < col + run.length; ++c) {
    const Pen next = penFor(pen, screen, row, c, col + run.length);
    if (!(next == pen)) bytes += costs_.bytes(pen, next);
    if (!inkOf(screen.at(row, c)).blank) break;
    pen = next;
  }
  return bytes;
}

void Renderer::drawRun(const TextScreen& screen, Run& run) {
  const int row = run.start / SCREEN_COLS, col = run.start % SCREEN_COLS;
  moveTo(screen, origin_.row + row, origin_.col + col);
  // A cell of the attribute and kind (blank or not) of the one before suits the pen
  // that one was drawn in.
  int drawnKey = -1;
  for (int c = col; c < col + run.length; ++c) {
    const Cell& cell = screen.at(row, c);
    const Ink ink = inkOf(cell);
    const int key = cell.attr * 2 + (ink.blank ? 1 : 0);
    if (key != drawnKey) {
      const Pen pen = penFor(pen_, screen, row, c, col + run.length);
      if (!(pen == pen_)) {
        AppendPenChange(out_, pen_, pen, mode_);
        pen_ = pen;
      }
      drawnKey = key;
    }
    writeGlyph(ink.glyph);
    states_[size_t(run.start + c - col)] = DRAWN;
  }
  run.drawn = true;
}

// The pen to draw a cell of a run in, from pen `current`: that one when it shows the
// cell rightly; for a blank, the pen of the glyph after it when that suits the
// blank too (one change for both); else the cheapest that does.
Pen Renderer::penFor(const Pen& current, const TextScreen& screen, int row, int col, int end) {
  const Ink ink = inkOf(screen.at(row, col));
  if (LooksAlike(current, ink.pen, ink.blank)) return current;
  if (ink.blank) {
    for (int c = col + 1; c < end; ++c) {
      const Ink next = inkOf(screen.at(row, c));
      if (next.blank) continue;
      const Pen pen = costs_.cheapest(current, next.pen, false);
      if (LooksAlike(pen, ink.pen, true)) return pen;
      break;
    }
  }
  return costs_.cheapest(current, ink.pen, ink.blank);
}

void Renderer::putGlyph(const Cell& cell) {
  const Ink ink = inkOf(cell);
  if (!LooksAlike(pen_, ink.pen, ink.blank)) {
    const Pen pen = costs_.cheapest(pen_, ink.pen, ink.blank);
    AppendPenChange(out_, pen_, pen, mode_);
    pen_ = pen;
  }
  writeGlyph(ink.glyph);
}

void Renderer::writeGlyph(std::string_view glyph) {
  out_ += glyph;
  // Writing the last column leaves the terminal in its pending-wrap state.
  if (++curCol_ >= termCols_) curRow_ = curCol_ = -1;
}

void Renderer::moveTo(const TextScreen& screen, int termRow, int termCol) {
  if (gapBytes(screen, termRow, termCol) != SIZE_MAX) {
    const int screenRow = termRow - origin_.row;
    for (int c = curCol_; c < termCol; ++c) putGlyph(screen.at(screenRow, c - origin_.col));
    return;
  }
  moveCursor(termRow, termCol);
}

void Renderer::moveCursor(int termRow, int termCol) {
  if (curRow_ == termRow && curCol_ == termCol) return;
  AppendMove(out_, PlanMove(curRow_, curCol_, termRow, termCol), curRow_, curCol_, termRow,
             termCol);
  curRow_ = termRow;
  curCol_ = termCol;
}

size_t Renderer::moveBytes(int termRow, int termCol) const {
  return PlanMove(curRow_, curCol_, termRow, termCol).bytes;
}

// Skipping a few cells on the cursor's row is often cheaper by writing them again
// than by a cursor move, when they are drawn already and the pen shows them rightly:
// the bytes of that, SIZE_MAX when it is not so or not cheaper.
size_t Renderer::gapBytes(const TextScreen& screen, int termRow, int termCol) {
  if (curRow_ != termRow || curCol_ < origin_.col || termCol <= curCol_) return SIZE_MAX;
  const size_t moving = moveBytes(termRow, termCol);
  const int screenRow = termRow - origin_.row;
  size_t bytes = 0;
  for (int c = curCol_ - origin_.col; c < termCol - origin_.col; ++c) {
    const Cell& cell = screen.at(screenRow, c);
    if (states_[size_t(screenRow * SCREEN_COLS + c)] == PENDING || !inPen(cell)) return SIZE_MAX;
    bytes += inkOf(cell).glyph.size();
    if (bytes >= moving) return SIZE_MAX;
  }
  return bytes;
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
  moveCursor(origin_.row + cursor.row, origin_.col + cursor.col);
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
