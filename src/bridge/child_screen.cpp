#include "bridge/child_screen.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "bridge/sgr_conceal.h"
#include "bridge/unicode_to_cp437.h"
#include "pc/pc_palette.h"

namespace bridge {

namespace {
constexpr int PC_WHITE = 7;
constexpr int PC_BLACK = 0;
constexpr int BRIGHT = 8;
constexpr uint8_t BLINK_BIT = 0x80;
constexpr uint16_t BLANK = ' ' | PC_WHITE << 8;
constexpr char32_t REPLACEMENT = 0xFFFD;

using namespace cell_attr;

void AppendNumber(int value, std::string& out) {
  char digits[12];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void AppendCursorPosition(int row, int col, std::string& out) {
  out += "\033[";
  AppendNumber(row + 1, out);
  out += ';';
  AppendNumber(col + 1, out);
  out += 'H';
}
}  // namespace

ChildScreen::ChildScreen(PtySize size, Reply reply)
    : vt_(vterm_new(size.rows, size.cols)), size_(size), reply_(std::move(reply)) {
  rows_.assign(size_t(size.rows), ChildRow(size.cols));
  dirtyRows_.assign(size_t(size.rows), 1);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, Output, this);
  state_ = vterm_obtain_state(vt_);
  static const VTermStateCallbacks CALLBACKS = {
      .putglyph = PutGlyph,
      .movecursor = MoveCursor,
      .scrollrect = ScrollRect,
      .moverect = MoveRect,
      .erase = Erase,
      .initpen = InitPen,
      .setpenattr = SetPenAttr,
      .settermprop = SetTermProp,
      .bell = nullptr,
      .resize = nullptr,
      .setlineinfo = nullptr,
  };
  InitPen(this);
  vterm_state_set_callbacks(state_, &CALLBACKS, this);
  vterm_state_reset(state_, 1);
  reset_ = false;
}

ChildScreen::~ChildScreen() {
  vterm_free(vt_);
}

void ChildScreen::feed(std::string_view bytes) {
  std::string clean;
  clean.reserve(bytes.size());
  utf8_.feed(bytes, clean);
  joining_.clear();
  invisible_.drop(clean, &joining_);
  const SequenceGuard::Pass pass = [this](std::string_view part) { write(part); };
  const SequenceGuard::Repeatable repeatable = [this] { return lastGlyphWidth_ > 0; };
  // Each dropped character joins the character printed last before it: the
  // text up to it goes to libvterm first (the guard holds back only a
  // sequence still unfinished there, however the reads fall).
  const std::string_view text = clean;
  size_t at = 0;
  for (const JoiningCharacter& joining : joining_) {
    if (joining.at > at) {
      sequences_.feed(text.substr(at, joining.at - at), pass, repeatable);
      at = joining.at;
    }
    join(joining.codepoint);
  }
  sequences_.feed(text.substr(at), pass, repeatable);
}

void ChildScreen::join(char32_t mark) {
  // Only while the cursor is still at the character or just after it.
  if (glyph_.row < 0 || cursor_.row != glyph_.row ||
      (cursor_.col != glyph_.col && cursor_.col != glyph_.col + glyph_.width))
    return;
  ChildRow& r = row(glyph_.row);
  ChildCell& cell = r.cells[size_t(glyph_.col)];
  if (cell.ch == 0) return;
  cell.attrs |= MARKS;
  r.addMark(glyph_.col, mark);
}

void ChildScreen::write(std::string_view bytes) {
  // An SGR comes whole, in a write of its own.
  if (bytes.size() >= 3 && bytes[0] == '\033' && bytes.back() == 'm') {
    const bool concealed = ConcealedAfter(bytes, pen_.attrs & CONCEAL);
    if (concealed != bool(pen_.attrs & CONCEAL)) {
      pen_.attrs ^= CONCEAL;
      penPcStale_ = true;
    }
  }
  // libvterm decodes a run of text with the decoder its first byte picks, and its
  // UTF-8 decoder takes the ASCII that follows too, past the G0 character set (line
  // drawing, say). Each ASCII run after a UTF-8 character is therefore a write of
  // its own, so that it is drawn in G0 as it is when a read begins with it.
  size_t start = 0;
  for (size_t i = 1; i < bytes.size(); ++i) {
    if (uint8_t(bytes[i - 1]) >= 0x80 && uint8_t(bytes[i]) < 0x80) {
      writeBounded(bytes.substr(start, i - start));
      start = i;
    }
  }
  if (start < bytes.size()) writeBounded(bytes.substr(start));
}

void ChildScreen::writeBounded(std::string_view bytes) {
  // libvterm 0.1 decodes a write's text into an array on the stack as long as the
  // write: a read of the bridge's size would take 1 MiB of a task's stack. So it
  // gets pieces of at most VTERM_WRITE_BYTES, cut before a byte that starts a
  // character (never before a continuation byte), which it decodes as one write.
  while (bytes.size() > VTERM_WRITE_BYTES) {
    size_t cut = VTERM_WRITE_BYTES;
    while (cut > 0 && (uint8_t(bytes[cut]) & 0xC0) == 0x80) --cut;
    if (cut == 0) cut = VTERM_WRITE_BYTES;  // not UTF-8: any cut decodes alike
    vterm_input_write(vt_, bytes.data(), cut);
    bytes.remove_prefix(cut);
    if (reset_) afterReset();
  }
  if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
  if (reset_) afterReset();
}

// libvterm's full reset leaves the mouse as it was (and reports it so), where a
// terminal's stops reporting it: the program asked for no mouse from now on.
void ChildScreen::afterReset() {
  reset_ = false;
  static constexpr std::string_view NO_MOUSE =
      "\033[?1003l\033[?1002l\033[?1000l\033[?1006l\033[?1015l\033[?1005l";
  vterm_input_write(vt_, NO_MOUSE.data(), NO_MOUSE.size());
}

void ChildScreen::resize(PtySize size) {
  if (size == size_) return;
  unwrapRing();
  // Fewer rows keep the cursor's row, as a terminal does: the rows above go,
  // and libvterm's cursor, kept on the last row, stays on the same line.
  const int dropped = std::clamp(cursor_.row - (size.rows - 1), 0, int(rows_.size()));
  rows_.erase(rows_.begin(), rows_.begin() + dropped);
  const auto fit = [this, size](std::vector<ChildRow>& rows) {
    rows.resize(size_t(size.rows), ChildRow(size.cols));
    for (ChildRow& r : rows) {
      r.cells.resize(size_t(size.cols));
      r.used = size.cols;
      r.dropMarks(size.cols, INT_MAX);
      mendWideEdges(r, size.cols, size.cols);
    }
  };
  size_ = size;
  fit(rows_);
  // The main screen kept behind the alternate one keeps its top rows.
  if (alternate_) {
    std::rotate(savedRows_.begin(), savedRows_.begin() + std::ptrdiff_t(savedTop_),
                savedRows_.end());
    savedTop_ = 0;
    fit(savedRows_);
  } else {
    savedRows_.clear();
  }
  glyph_.row = -1;
  dirtyRows_.assign(size_t(size.rows), 1);
  vterm_set_size(vt_, size.rows, size.cols);
}

void ChildScreen::unwrapRing() {
  std::rotate(rows_.begin(), rows_.begin() + std::ptrdiff_t(top_), rows_.end());
  top_ = 0;
}

void ChildScreen::markRows(int start, int end) {
  start = std::max(start, 0);
  end = std::min(end, size_.rows);
  if (start < end) std::fill(dirtyRows_.begin() + start, dirtyRows_.begin() + end, 1);
}

// The cell becomes a blank in its colours, as erased: what is left of a
// two-cell character whose other half was covered.
void ChildScreen::blankOut(ChildRow& r, int col) {
  ChildCell& cell = r.cells[size_t(col)];
  if (cell.attrs & MARKS) r.dropMarks(col, col + 1);
  cell.ch = 0;
  cell.attrs = 0;
  cell.pc = uint16_t(' ' | (cell.pc & 0xFF00));
}

// After the cells [from, to) of `r` were written: a two-cell character cut
// at either edge goes.
void ChildScreen::mendWideEdges(ChildRow& r, int from, int to) {
  const int cols = int(r.cells.size());
  const auto attrs = [&r](int col) { return r.cells[size_t(col)].attrs; };
  if (from < cols && (attrs(from) & CONTINUATION) && !(from > 0 && (attrs(from - 1) & WIDE)))
    blankOut(r, from);
  if (from > 0 && (attrs(from - 1) & WIDE) && !(from < cols && (attrs(from) & CONTINUATION)))
    blankOut(r, from - 1);
  if (to > 0 && to <= cols && (attrs(to - 1) & WIDE) && !(to < cols && (attrs(to) & CONTINUATION)))
    blankOut(r, to - 1);
  if (to > 0 && to < cols && (attrs(to) & CONTINUATION) && !(attrs(to - 1) & WIDE)) blankOut(r, to);
}

void ChildScreen::fill(VTermRect rect, const ChildCell& cell) {
  if (penPcStale_) updatePenPc();
  const int from = std::max(rect.start_col, 0);
  const int to = std::min(rect.end_col, size_.cols);
  if (from >= to) return;
  for (int at = std::max(rect.start_row, 0); at < rect.end_row && at < size_.rows; ++at) {
    ChildRow& r = row(at);
    r.fill(from, to, cell);
    if (!r.marks.empty()) r.dropMarks(from, to);
    mendWideEdges(r, from, to);
    if (glyph_.row == at && glyph_.col >= from && glyph_.col < to) glyph_.row = -1;
  }
  markRows(rect.start_row, rect.end_row);
}

int ChildScreen::PutGlyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
  auto& self = *static_cast<ChildScreen*>(user);
  if (pos.row < 0 || pos.row >= self.size_.rows || pos.col < 0 || pos.col >= self.size_.cols)
    return 1;
  ChildRow& r = self.row(pos.row);
  const int span = std::clamp(info->width, 1, self.size_.cols - pos.col);
  ChildCell* cells = r.cells.data() + pos.col;
  const uint16_t covered = cells[0].attrs | cells[span - 1].attrs;
  if (self.penPcStale_) self.updatePenPc();
  ChildCell cell = self.pen_;
  cell.ch = info->chars[0];
  // Printable ASCII is the same in code page 437.
  const char32_t ch = cell.ch;
  if (ch != 0)
    cell.pc =
        uint16_t((ch >= 0x20 && ch < 0x7F ? uint8_t(ch) : UnicodeToCp437(ch)) | self.penAttr_ << 8);
  if (span > 1) cell.attrs |= WIDE;
  // A wide character on a screen of one column cannot be drawn again where it
  // is: it is kept as the replacement character.
  if (span < info->width) cell.ch = REPLACEMENT;
  cells[0] = cell;
  r.wrote(pos.col + span);
  // A wide character's second cell shows as a blank in the machine's mirror.
  for (int extra = 1; extra < span; ++extra) {
    cells[extra] = self.pen_;
    cells[extra].attrs |= CONTINUATION;
  }
  if (covered & (WIDE | CONTINUATION | MARKS)) {
    r.dropMarks(pos.col, pos.col + span);
    self.mendWideEdges(r, pos.col, pos.col + span);
  }
  // libvterm joins marks itself to a character when both reach it in one write.
  if (cell.ch != 0 && info->chars[1] != 0) {
    cells[0].attrs |= MARKS;
    for (size_t i = 1; i < VTERM_MAX_CHARS_PER_CELL && info->chars[i]; ++i)
      r.addMark(pos.col, info->chars[i]);
  }
  self.lastGlyphWidth_ = info->width;
  self.glyph_ = {pos.row, pos.col, span};
  self.dirtyRows_[size_t(pos.row)] = 1;
  return 1;
}

int ChildScreen::MoveCursor(VTermPos pos, VTermPos, int visible, void* user) {
  auto& self = *static_cast<ChildScreen*>(user);
  self.cursor_ = pos;
  self.cursorVisible_ = visible != 0;
  return 1;
}

// A scroll of whole rows moves the rows themselves (a scroll of the whole
// screen only where the ring starts); anything else is left to libvterm, which
// then moves and erases rectangles.
int ChildScreen::ScrollRect(VTermRect rect, int downward, int rightward, void* user) {
  auto& self = *static_cast<ChildScreen*>(user);
  if (rightward != 0 || rect.start_col != 0 || rect.end_col != self.size_.cols) return 0;
  const int top = std::max(rect.start_row, 0);
  const int bottom = std::min(rect.end_row, self.size_.rows);
  const int height = bottom - top;
  if (height <= 0) return 1;
  self.glyph_.row = -1;
  const int by = std::min(std::abs(downward), height);
  if (by == height) {
    self.fill({top, bottom, 0, self.size_.cols}, self.blank_);
    return 1;
  }
  if (height == self.size_.rows) {
    self.scrollAll(downward > 0 ? by : -by);
  } else {
    self.unwrapRing();
    const auto first = self.rows_.begin() + top;
    const auto last = self.rows_.begin() + bottom;
    std::rotate(first, downward > 0 ? first + by : last - by, last);
  }
  if (downward > 0)
    self.fill({bottom - by, bottom, 0, self.size_.cols}, self.blank_);
  else
    self.fill({top, top + by, 0, self.size_.cols}, self.blank_);
  self.markRows(top, bottom);
  return 1;
}

void ChildScreen::scrollAll(int downward) {
  const size_t count = rows_.size();
  const int by = downward % int(count);
  top_ = (top_ + count + size_t(by < 0 ? by + int(count) : by)) % count;
}

// libvterm has named cells beyond the screen (once its cursor was off it, below):
// a cell moved from there is blank, one moved to there is not kept.
int ChildScreen::MoveRect(VTermRect dest, VTermRect src, void* user) {
  auto& self = *static_cast<ChildScreen*>(user);
  const int height = src.end_row - src.start_row;
  const int width = src.end_col - src.start_col;
  if (height <= 0 || width <= 0) return 1;
  self.glyph_.row = -1;
  const auto inside = [&self](int row, int col) {
    return row >= 0 && row < self.size_.rows && col >= 0 && col < self.size_.cols;
  };
  std::vector<ChildCell>& moved = self.moved_;
  moved.assign(size_t(height * width), ChildCell{});
  std::vector<ChildMarks> marks;  // their columns counted in the moved cells
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      const int row = src.start_row + r, col = src.start_col + c;
      if (!inside(row, col)) continue;
      const ChildRow& from = self.row(row);
      ChildCell& cell = moved[size_t(r * width + c)] = from.cells[size_t(col)];
      if (!(cell.attrs & MARKS)) continue;
      if (const ChildMarks* m = from.marksAt(col)) {
        marks.push_back(*m);
        marks.back().col = r * width + c;
      } else {
        cell.attrs &= uint16_t(~MARKS);
      }
    }
  const int from = std::max(dest.start_col, 0);
  const int to = std::min(dest.end_col, self.size_.cols);
  for (int r = 0; r < height; ++r) {
    const int row = dest.start_row + r;
    if (row < 0 || row >= self.size_.rows || from >= to) continue;
    ChildRow& into = self.row(row);
    if (!into.marks.empty()) into.dropMarks(from, to);
    for (int col = from; col < to; ++col)
      into.cells[size_t(col)] = moved[size_t(r * width + col - dest.start_col)];
    into.wrote(to);
    for (ChildMarks m : marks) {
      const int col = dest.start_col + m.col % width;
      if (m.col / width != r || col < from || col >= to) continue;
      m.col = col;
      into.marks.push_back(m);
    }
    self.mendWideEdges(into, from, to);
  }
  self.markRows(dest.start_row, dest.end_row);
  return 1;
}

int ChildScreen::Erase(VTermRect rect, int, void* user) {
  auto& self = *static_cast<ChildScreen*>(user);
  self.fill(rect, self.blank_);
  return 1;
}

int ChildScreen::InitPen(void* user) {
  auto& self = *static_cast<ChildScreen*>(user);
  vterm_color_indexed(&self.fg_, 0);
  self.fg_.type = VTERM_COLOR_DEFAULT_FG;
  vterm_color_indexed(&self.bg_, 0);
  self.bg_.type = VTERM_COLOR_DEFAULT_BG;
  self.pen_.attrs = 0;
  self.updatePen();
  self.reset_ = true;  // libvterm starts its pen only in a full reset
  return 1;
}

int ChildScreen::SetPenAttr(VTermAttr attr, VTermValue* value, void* user) {
  auto& self = *static_cast<ChildScreen*>(user);
  uint16_t& attrs = self.pen_.attrs;
  const auto set = [&attrs](uint16_t bit, bool on) {
    attrs = uint16_t(on ? attrs | bit : attrs & ~bit);
  };
  switch (attr) {
    case VTERM_ATTR_BOLD:
      set(BOLD, value->boolean);
      break;
    case VTERM_ATTR_ITALIC:
      set(ITALIC, value->boolean);
      break;
    case VTERM_ATTR_UNDERLINE:
      attrs = uint16_t((attrs & ~UNDERLINE) | (std::clamp(value->number, 0, 3) << UNDERLINE_SHIFT));
      break;
    case VTERM_ATTR_BLINK:
      set(BLINK, value->boolean);
      break;
    case VTERM_ATTR_REVERSE:
      set(REVERSE, value->boolean);
      break;
    case VTERM_ATTR_STRIKE:
      set(STRIKE, value->boolean);
      break;
    case VTERM_ATTR_FONT:
      attrs = uint16_t((attrs & ~FONT) | (std::clamp(value->number, 0, 9) << FONT_SHIFT));
      break;
    case VTERM_ATTR_FOREGROUND:
      self.fg_ = value->color;
      break;
    case VTERM_ATTR_BACKGROUND:
      self.bg_ = value->color;
      break;
    default:
      return 1;
  }
  self.updatePen();
  return 1;
}

int ChildScreen::SetTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto& self = *static_cast<ChildScreen*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      self.cursorVisible_ = value->boolean;
      break;
    case VTERM_PROP_CURSORBLINK:
      self.cursorBlink_ = value->boolean;
      break;
    case VTERM_PROP_CURSORSHAPE:
      self.cursorShape_ = value->number;
      break;
    case VTERM_PROP_MOUSE:
      self.mouse_ = value->number;
      break;
    case VTERM_PROP_ALTSCREEN:
      // The alternate screen starts blank; leaving it shows the main one as it was.
      if (bool(value->boolean) == self.alternate_) break;
      self.alternate_ = value->boolean;
      std::swap(self.rows_, self.savedRows_);
      std::swap(self.top_, self.savedTop_);
      if (self.alternate_) {
        self.rows_.resize(size_t(self.size_.rows));
        for (ChildRow& r : self.rows_) r = ChildRow(self.size_.cols);
        self.top_ = 0;
      }
      self.glyph_.row = -1;
      self.markRows(0, self.size_.rows);
      break;
    default:
      break;
  }
  return 1;
}

void ChildScreen::Output(const char* bytes, size_t length, void* user) {
  auto& self = *static_cast<ChildScreen*>(user);
  if (self.reply_) self.reply_(std::string_view(bytes, length));
}

int ChildScreen::pcColor(VTermColor colour, int fallback) const {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return fallback;
  if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16)
    return pc::Ansi16ToPcColor(colour.indexed.idx);
  vterm_state_convert_color_to_rgb(state_, &colour);
  return pc::NearestPcColor(pc::Rgb{colour.rgb.red, colour.rgb.green, colour.rgb.blue});
}

void ChildScreen::updatePen() {
  pen_.fg = ToChildColor(fg_);
  pen_.bg = ToChildColor(bg_);
  blank_.fg = pen_.fg;
  blank_.bg = pen_.bg;
  penPcStale_ = true;
}

// The PC attributes of the pen and of an erased cell, worked out once a cell
// takes them (an SGR sets each attribute apart, and colours cost a search).
void ChildScreen::updatePenPc() {
  penPcStale_ = false;
  const int fgPc = pcColor(fg_, PC_WHITE);
  const int bgPc = pcColor(bg_, PC_BLACK);
  int fg = fgPc, bg = bgPc;
  if (pen_.attrs & REVERSE) std::swap(fg, bg);
  if (pen_.attrs & BOLD) fg |= BRIGHT;
  if (pen_.attrs & CONCEAL) fg = bg & 0x07;  // as the background shows
  // The attribute's top bit is blink, so a background keeps to the eight dark colours.
  penAttr_ = uint8_t((pen_.attrs & BLINK ? BLINK_BIT : 0) | (bg & 0x07) << 4 | (fg & 0x0F));
  pen_.pc = uint16_t(' ' | penAttr_ << 8);
  // Erasing takes the pen's colours only, as terminals do.
  blank_.pc = uint16_t(' ' | ((bgPc & 0x07) << 4 | PC_WHITE) << 8);
}

uint16_t ChildScreen::cellAt(int row, int col) const {
  if (row < 0 || row >= size_.rows || col < 0 || col >= size_.cols) return BLANK;
  return this->row(row).cells[size_t(col)].pc;
}

ChildCursor ChildScreen::mirrorOrigin(PtySize pageSize) const {
  return {std::max(0, (size_.rows - pageSize.rows) / 2),
          std::max(0, (size_.cols - pageSize.cols) / 2), true};
}

void ChildScreen::copyChanged(std::span<uint8_t> page, PtySize pageSize, bool all) {
  const ChildCursor origin = mirrorOrigin(pageSize);
  const size_t rowBytes = size_t(pageSize.cols) * 2;
  const int cols = std::min(pageSize.cols, size_.cols - origin.col);
  for (int r = 0; r < pageSize.rows; ++r) {
    if ((size_t(r) + 1) * rowBytes > page.size()) break;
    const int from = origin.row + r;
    const bool shown = from < size_.rows;
    if (!all && !(shown && dirtyRows_[size_t(from)])) continue;
    uint8_t* out = page.data() + size_t(r) * rowBytes;
    const ChildCell* cells = shown ? row(from).cells.data() + origin.col : nullptr;
    for (int col = 0; col < pageSize.cols; ++col) {
      const uint16_t cell = shown && col < cols ? cells[col].pc : BLANK;
      out[2 * col] = uint8_t(cell);
      out[2 * col + 1] = uint8_t(cell >> 8);
    }
  }
  std::fill(dirtyRows_.begin(), dirtyRows_.end(), 0);
}

// libvterm has left its cursor off the screen (at column -1, stepped back by a
// character it took for width -1); the cursor shown is always on it.
ChildCursor ChildScreen::cursor() const {
  return {std::clamp(cursor_.row, 0, std::max(size_.rows - 1, 0)),
          std::clamp(cursor_.col, 0, std::max(size_.cols - 1, 0)), cursorVisible_};
}

namespace {

// Whether the cells of `line` from `col` on are all erased, in one pen.
bool ErasedToTheEnd(const ChildRow& line, int col, int cols) {
  const ChildCell& first = line.cells[size_t(col)];
  for (int c = col; c < cols; ++c) {
    const ChildCell& cell = line.cells[size_t(c)];
    if (cell.ch != 0 || !cell.samePen(first) || (cell.attrs & (WIDE | CONTINUATION))) return false;
  }
  return true;
}

}  // namespace

void ChildScreen::redraw(std::span<const uint8_t> cells, std::string& out) const {
  const ChildCell* pen = nullptr;  // the terminal's, once a cell set it
  int atRow = -1, atCol = 0;       // the terminal's cursor, once a cell put it
  const size_t count = std::min(cells.size(), size_t(size_.rows) * size_t(size_.cols));
  for (size_t at = 0; at < count; ++at) {
    if (!cells[at]) continue;
    const int r = int(at / size_t(size_.cols));
    int col = int(at % size_t(size_.cols));
    const ChildRow& line = row(r);
    // A two-cell character's second cell is drawn with its first.
    if ((line.cells[size_t(col)].attrs & CONTINUATION) && col > 0 &&
        (line.cells[size_t(col - 1)].attrs & WIDE))
      --col;
    if (r == atRow && col < atCol) continue;  // drawn already, with the cell before
    const ChildCell& cell = line.cells[size_t(col)];
    if (r != atRow || col != atCol) AppendCursorPosition(r, col, out);
    if (!pen || !pen->samePen(cell)) AppendPen(cell, out);
    pen = &cell;
    atRow = r;
    if (cell.ch == 0 && ErasedToTheEnd(line, col, size_.cols)) {
      // The rest of the row is erased as it was (EL): a terminal keeps no cells
      // past a line's end, so it copies and reflows the line as before.
      out += "\033[K";
      at = size_t(r + 1) * size_t(size_.cols) - 1;
      atCol = -1;
      continue;
    }
    if (cell.ch == 0) {
      // Erased cells are erased again (ECH, in their pen), not written as
      // blanks: a terminal tells the two apart (what it copies, how it reflows).
      int run = 1;
      while (col + run < size_.cols && cells[at + size_t(run)] &&
             line.cells[size_t(col + run)].ch == 0 && line.cells[size_t(col + run)].samePen(cell) &&
             !(line.cells[size_t(col + run)].attrs & (WIDE | CONTINUATION)))
        ++run;
      out += "\033[";
      if (run > 1) AppendNumber(run, out);
      out += 'X';
      at += size_t(run - 1);
      atCol = -1;  // the cursor stays where the erase began
      continue;
    }
    AppendText(line, col, out);
    atCol = col + (cell.attrs & WIDE ? 2 : 1);
  }
}

void ChildScreen::restoreModes(std::string& out) const {
  out += cursorVisible_ ? "\033[?25h" : "\033[?25l";
  // DECSCUSR 0 is the terminal's own cursor, which a reset gives too: libvterm
  // reports a blinking block for both.
  int style = 0;
  if (cursorShape_ == VTERM_PROP_CURSORSHAPE_UNDERLINE)
    style = 3;
  else if (cursorShape_ == VTERM_PROP_CURSORSHAPE_BAR_LEFT)
    style = 5;
  else if (!cursorBlink_)
    style = 1;
  if (style != 0 && !cursorBlink_) ++style;
  out += "\033[";
  AppendNumber(style, out);
  out += " q";
  out += "\033[?1003l\033[?1002l\033[?1000l";
  if (mouse_ == VTERM_PROP_MOUSE_CLICK) out += "\033[?1000h";
  if (mouse_ == VTERM_PROP_MOUSE_DRAG) out += "\033[?1002h";
  if (mouse_ == VTERM_PROP_MOUSE_MOVE) out += "\033[?1003h";
}

void ChildScreen::restoreCursorAndPen(std::string& out) const {
  const ChildCursor at = cursor();
  AppendCursorPosition(at.row, at.col, out);
  AppendPen(pen_, out);
}

void ChildScreen::moveMouse(int row, int col, VTermModifier mod) {
  vterm_mouse_move(vt_, std::clamp(row, 0, std::max(size_.rows - 1, 0)),
                   std::clamp(col, 0, std::max(size_.cols - 1, 0)), mod);
}

void ChildScreen::mouse(int row, int col, int button, bool pressed, VTermModifier mod) {
  if (!wantsMouse() || button < 1 || button > 5) return;
  // A terminal reports a turn of the wheel as a press alone.
  if (button >= 4 && !pressed) return;
  moveMouse(row, col, mod);
  vterm_mouse_button(vt_, button, pressed, mod);
}

void ChildScreen::mouseMove(int row, int col, VTermModifier mod) {
  if (wantsMouse()) moveMouse(row, col, mod);
}

void ChildScreen::key(VTermKey key, VTermModifier mod) {
  vterm_keyboard_key(vt_, key, mod);
}

void ChildScreen::character(uint32_t ch, VTermModifier mod) {
  vterm_keyboard_unichar(vt_, ch, mod);
}

void ChildScreen::paste(std::string_view text) {
  // libvterm writes the markers only when the program asked for them. The text
  // goes as its bytes: it is UTF-8 already, which a character at a time would
  // encode again.
  vterm_keyboard_start_paste(vt_);
  if (reply_) reply_(text);
  vterm_keyboard_end_paste(vt_);
}

}  // namespace bridge
