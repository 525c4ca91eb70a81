#include "bridge/child_screen.h"

#include <algorithm>

#include "bridge/unicode_to_cp437.h"
#include "pc/pc_palette.h"

namespace bridge {

namespace {
constexpr int PC_WHITE = 7;
constexpr int PC_BLACK = 0;
constexpr int BRIGHT = 8;
constexpr uint8_t BLINK_BIT = 0x80;
constexpr uint16_t BLANK = ' ' | PC_WHITE << 8;
}  // namespace

ChildScreen::ChildScreen(PtySize size, Reply reply)
    : vt_(vterm_new(size.rows, size.cols)), size_(size), reply_(std::move(reply)) {
  rows_.assign(size_t(size.rows), Row(size_t(size.cols), BLANK));
  dirtyRows_.assign(size_t(size.rows), true);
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
}

ChildScreen::~ChildScreen() {
  vterm_free(vt_);
}

void ChildScreen::feed(std::string_view bytes) {
  std::string clean;
  clean.reserve(bytes.size());
  utf8_.feed(bytes, clean);
  invisible_.drop(clean);
  sequences_.feed(
      clean, [this](std::string_view part) { write(part); },
      [this] { return lastGlyphWidth_ > 0; });
}

void ChildScreen::write(std::string_view bytes) {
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
  }
  if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
}

void ChildScreen::resize(PtySize size) {
  if (size == size_) return;
  // Fewer rows keep the cursor's row, as a terminal does: the rows above go,
  // and libvterm's cursor, kept on the last row, stays on the same line.
  const int dropped = std::clamp(cursor_.row - (size.rows - 1), 0, int(rows_.size()));
  rows_.erase(rows_.begin(), rows_.begin() + dropped);
  size_ = size;
  rows_.resize(size_t(size.rows), Row(size_t(size.cols), BLANK));
  for (Row& row : rows_) row.resize(size_t(size.cols), BLANK);
  savedRows_.clear();
  dirtyRows_.assign(size_t(size.rows), true);
  vterm_set_size(vt_, size.rows, size.cols);
}

void ChildScreen::markRows(int start, int end) {
  for (int row = std::max(start, 0); row < end && row < size_.rows; ++row)
    dirtyRows_[size_t(row)] = true;
}

void ChildScreen::fill(VTermRect rect, uint16_t cell) {
  for (int row = std::max(rect.start_row, 0); row < rect.end_row && row < size_.rows; ++row)
    for (int col = std::max(rect.start_col, 0); col < rect.end_col && col < size_.cols; ++col)
      rows_[size_t(row)][size_t(col)] = cell;
  markRows(rect.start_row, rect.end_row);
}

int ChildScreen::PutGlyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
  auto& self = *static_cast<ChildScreen*>(user);
  if (pos.row < 0 || pos.row >= self.size_.rows || pos.col < 0 || pos.col >= self.size_.cols)
    return 1;
  Row& row = self.rows_[size_t(pos.row)];
  const uint8_t ch = info->chars[0] ? UnicodeToCp437(info->chars[0]) : ' ';
  row[size_t(pos.col)] = uint16_t(ch | self.penAttr_ << 8);
  self.lastGlyphWidth_ = info->width;
  // A wide character's second cell shows as a blank.
  for (int extra = 1; extra < info->width && pos.col + extra < self.size_.cols; ++extra)
    row[size_t(pos.col + extra)] = uint16_t(' ' | self.penAttr_ << 8);
  self.dirtyRows_[size_t(pos.row)] = true;
  return 1;
}

int ChildScreen::MoveCursor(VTermPos pos, VTermPos, int visible, void* user) {
  auto& self = *static_cast<ChildScreen*>(user);
  self.cursor_ = pos;
  self.cursorVisible_ = visible != 0;
  return 1;
}

// A scroll of whole rows moves the rows themselves; anything else is left to
// libvterm, which then moves and erases rectangles.
int ChildScreen::ScrollRect(VTermRect rect, int downward, int rightward, void* user) {
  auto& self = *static_cast<ChildScreen*>(user);
  if (rightward != 0 || rect.start_col != 0 || rect.end_col != self.size_.cols) return 0;
  const int top = std::max(rect.start_row, 0);
  const int bottom = std::min(rect.end_row, self.size_.rows);
  const int height = bottom - top;
  if (height <= 0) return 1;
  const uint16_t blank = self.blank();
  const int by = std::min(std::abs(downward), height);
  const auto first = self.rows_.begin() + top;
  const auto last = self.rows_.begin() + bottom;
  if (downward > 0) {
    std::rotate(first, first + by, last);
    for (auto row = last - by; row != last; ++row) std::fill(row->begin(), row->end(), blank);
  } else {
    std::rotate(first, last - by, last);
    for (auto row = first; row != first + by; ++row) std::fill(row->begin(), row->end(), blank);
  }
  self.markRows(top, bottom);
  return 1;
}

// libvterm has named cells beyond the screen (once its cursor was off it, below):
// a cell moved from there is blank, one moved to there is not kept.
int ChildScreen::MoveRect(VTermRect dest, VTermRect src, void* user) {
  auto& self = *static_cast<ChildScreen*>(user);
  const int height = src.end_row - src.start_row;
  const int width = src.end_col - src.start_col;
  std::vector<uint16_t> moved;
  moved.reserve(size_t(std::max(height * width, 0)));
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      moved.push_back(self.cellAt(src.start_row + r, src.start_col + c));
  for (int r = 0; r < height; ++r) {
    const int row = dest.start_row + r;
    for (int c = 0; c < width; ++c) {
      const int col = dest.start_col + c;
      if (row >= 0 && row < self.size_.rows && col >= 0 && col < self.size_.cols)
        self.rows_[size_t(row)][size_t(col)] = moved[size_t(r * width + c)];
    }
  }
  self.markRows(dest.start_row, dest.end_row);
  return 1;
}

int ChildScreen::Erase(VTermRect rect, int, void* user) {
  auto& self = *static_cast<ChildScreen*>(user);
  self.fill(rect, self.blank());
  return 1;
}

int ChildScreen::InitPen(void* user) {
  auto& self = *static_cast<ChildScreen*>(user);
  vterm_color_indexed(&self.fg_, 0);
  self.fg_.type = VTERM_COLOR_DEFAULT_FG;
  vterm_color_indexed(&self.bg_, 0);
  self.bg_.type = VTERM_COLOR_DEFAULT_BG;
  self.bold_ = self.reverse_ = self.blink_ = false;
  self.updatePen();
  return 1;
}

int ChildScreen::SetPenAttr(VTermAttr attr, VTermValue* value, void* user) {
  auto& self = *static_cast<ChildScreen*>(user);
  switch (attr) {
    case VTERM_ATTR_BOLD:
      self.bold_ = value->boolean;
      break;
    case VTERM_ATTR_REVERSE:
      self.reverse_ = value->boolean;
      break;
    case VTERM_ATTR_BLINK:
      self.blink_ = value->boolean;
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
  if (prop == VTERM_PROP_CURSORVISIBLE) self.cursorVisible_ = value->boolean;
  if (prop == VTERM_PROP_ALTSCREEN) {
    // The alternate screen starts blank; leaving it shows the main one as it was.
    if (value->boolean) {
      self.savedRows_ = self.rows_;
      for (Row& row : self.rows_) std::fill(row.begin(), row.end(), BLANK);
    } else if (self.savedRows_.size() == self.rows_.size()) {
      self.rows_.swap(self.savedRows_);
      self.savedRows_.clear();
    }
    self.markRows(0, self.size_.rows);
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
  int fg = pcColor(fg_, PC_WHITE);
  int bg = pcColor(bg_, PC_BLACK);
  if (reverse_) std::swap(fg, bg);
  if (bold_) fg |= BRIGHT;
  // The attribute's top bit is blink, so a background keeps to the eight dark colours.
  penAttr_ = uint8_t((blink_ ? BLINK_BIT : 0) | (bg & 0x07) << 4 | (fg & 0x0F));
}

uint16_t ChildScreen::cellAt(int row, int col) const {
  if (row < 0 || row >= size_.rows || col < 0 || col >= size_.cols) return BLANK;
  return rows_[size_t(row)][size_t(col)];
}

ChildCursor ChildScreen::mirrorOrigin(PtySize pageSize) const {
  return {std::max(0, (size_.rows - pageSize.rows) / 2),
          std::max(0, (size_.cols - pageSize.cols) / 2), true};
}

void ChildScreen::copyChanged(std::span<uint8_t> page, PtySize pageSize, bool all) {
  const ChildCursor origin = mirrorOrigin(pageSize);
  const size_t rowBytes = size_t(pageSize.cols) * 2;
  const int cols = std::min(pageSize.cols, size_.cols - origin.col);
  for (int row = 0; row < pageSize.rows; ++row) {
    if ((size_t(row) + 1) * rowBytes > page.size()) break;
    const int from = origin.row + row;
    const bool shown = from < size_.rows;
    if (!all && !(shown && dirtyRows_[size_t(from)])) continue;
    uint8_t* out = page.data() + size_t(row) * rowBytes;
    for (int col = 0; col < pageSize.cols; ++col) {
      const uint16_t cell =
          shown && col < cols ? rows_[size_t(from)][size_t(origin.col + col)] : BLANK;
      out[2 * col] = uint8_t(cell);
      out[2 * col + 1] = uint8_t(cell >> 8);
    }
  }
  std::fill(dirtyRows_.begin(), dirtyRows_.end(), false);
}

// libvterm has left its cursor off the screen (at column -1, stepped back by a
// character it took for width -1); the cursor shown is always on it.
ChildCursor ChildScreen::cursor() const {
  return {std::clamp(cursor_.row, 0, std::max(size_.rows - 1, 0)),
          std::clamp(cursor_.col, 0, std::max(size_.cols - 1, 0)), cursorVisible_};
}

void ChildScreen::key(VTermKey key, VTermModifier mod) {
  vterm_keyboard_key(vt_, key, mod);
}

void ChildScreen::character(uint32_t ch, VTermModifier mod) {
  vterm_keyboard_unichar(vt_, ch, mod);
}

void ChildScreen::paste(std::string_view text) {
  vterm_keyboard_start_paste(vt_);
  for (const char ch : text) vterm_keyboard_unichar(vt_, uint8_t(ch), VTERM_MOD_NONE);
  vterm_keyboard_end_paste(vt_);
}

}  // namespace bridge
