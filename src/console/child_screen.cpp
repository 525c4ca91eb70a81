/*
 * Runs a program's output through libvterm and renders the resulting screen as PC text cells.
 * feed() drives the emulator, whose callbacks mark dirty rows and track cursor visibility;
 * copyChanged() later converts those rows through cellAt() and attributeOf() and clears their
 * marks. Keys go the other way: libvterm encodes them and Output() hands the bytes to reply_. The
 * callbacks hold a pointer to this object, so it must stay at one address.
 */
#include "console/child_screen.h"

#include "console/pc_palette.h"
#include "console/unicode_to_cp437.h"

namespace console {

namespace {
constexpr int PC_WHITE = 7;
constexpr int PC_BLACK = 0;
constexpr int BRIGHT = 8;
constexpr uint8_t BLINK_BIT = 0x80;
// The next cell of a wide character holds this instead of a character.
constexpr uint32_t WIDE_CONTINUATION = 0xFFFFFFFF;
}  // namespace

ChildScreen::ChildScreen(PtySize size, Reply reply)
    : vt_(vterm_new(size.rows, size.cols)), size_(size), reply_(std::move(reply)) {
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, Output, this);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer to this table, so it must outlive the constructor.
  static const VTermScreenCallbacks CALLBACKS = {
      .damage = Damage,
      .moverect = nullptr,
      .movecursor = MoveCursor,
      .settermprop = SetTermProp,
      .bell = nullptr,
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
  vterm_screen_set_callbacks(screen_, &CALLBACKS, this);
  // Damage is gathered until feed() flushes it, rather than reported for each changed cell.
  vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_SCREEN);
  dirtyRows_.assign(size_t(size.rows), true);
  vterm_screen_reset(screen_, 1);
}

ChildScreen::~ChildScreen() {
  vterm_free(vt_);
}

void ChildScreen::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void ChildScreen::resize(PtySize size) {
  if (size == size_) return;
  // Set before libvterm is told, as Damage() may run inside vterm_set_size() and indexes
  // dirtyRows_ up to size_.rows.
  size_ = size;
  dirtyRows_.assign(size_t(size.rows), true);
  vterm_set_size(vt_, size.rows, size.cols);
}

int ChildScreen::Damage(VTermRect rect, void* user) {
  auto& self = *static_cast<ChildScreen*>(user);
  for (int row = std::max(rect.start_row, 0); row < rect.end_row && row < self.size_.rows; ++row)
    self.dirtyRows_[size_t(row)] = true;
  return 1;
}

int ChildScreen::MoveCursor(VTermPos, VTermPos, int visible, void* user) {
  static_cast<ChildScreen*>(user)->cursorVisible_ = visible != 0;
  return 1;
}

int ChildScreen::SetTermProp(VTermProp prop, VTermValue* value, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE)
    static_cast<ChildScreen*>(user)->cursorVisible_ = value->boolean;
  return 1;
}

void ChildScreen::Output(const char* bytes, size_t length, void* user) {
  auto& self = *static_cast<ChildScreen*>(user);
  if (self.reply_) self.reply_(std::string_view(bytes, length));
}

int ChildScreen::pcColor(VTermColor colour, int fallback) const {
  // Default colours become PC white or black, whatever RGB libvterm holds for them.
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return fallback;
  // The first sixteen palette entries map directly; the others are matched by RGB.
  if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16)
    return Ansi16ToPcColor(colour.indexed.idx);
  vterm_screen_convert_color_to_rgb(screen_, &colour);
  return NearestPcColor(Rgb{colour.rgb.red, colour.rgb.green, colour.rgb.blue});
}

uint8_t ChildScreen::attributeOf(const VTermScreenCell& cell) const {
  int fg = pcColor(cell.fg, PC_WHITE);
  int bg = pcColor(cell.bg, PC_BLACK);
  // Swapped before bold is applied, so bold brightens the colour the glyph is finally drawn in:
  // reversed default colours give 70h, with bold 78h.
  if (cell.attrs.reverse) std::swap(fg, bg);
  if (cell.attrs.bold) fg |= BRIGHT;
  // The attribute's top bit is blink, so a background keeps to the eight dark colours.
  return uint8_t((cell.attrs.blink ? BLINK_BIT : 0) | (bg & 0x07) << 4 | (fg & 0x0F));
}

// Character in the low byte, attribute in the high: an A in default colours is 0741h.
uint16_t ChildScreen::cellAt(int row, int col) const {
  VTermScreenCell cell{};
  if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell)) return ' ' | PC_WHITE << 8;
  uint8_t ch = ' ';
  if (cell.chars[0] == WIDE_CONTINUATION)
    ch = ' ';
  else if (cell.chars[0] != 0)
    ch = UnicodeToCp437(cell.chars[0]);
  return uint16_t(ch | attributeOf(cell) << 8);
}

void ChildScreen::copyChanged(std::span<uint8_t> page, bool all) {
  const size_t rowBytes = size_t(size_.cols) * 2;
  for (int row = 0; row < size_.rows; ++row) {
    if (!all && !dirtyRows_[size_t(row)]) continue;
    dirtyRows_[size_t(row)] = false;
    // Stops at the first row that does not fit whole: at 80 columns, row 24 needs 4000 bytes of
    // page.
    if ((size_t(row) + 1) * rowBytes > page.size()) break;
    uint8_t* out = page.data() + size_t(row) * rowBytes;
    for (int col = 0; col < size_.cols; ++col) {
      const uint16_t cell = cellAt(row, col);
      out[2 * col] = uint8_t(cell);
      out[2 * col + 1] = uint8_t(cell >> 8);
    }
  }
}

ChildCursor ChildScreen::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return {pos.row, pos.col, cursorVisible_};
}

void ChildScreen::key(VTermKey key, VTermModifier mod) {
  vterm_keyboard_key(vt_, key, mod);
}

void ChildScreen::character(uint32_t ch, VTermModifier mod) {
  vterm_keyboard_unichar(vt_, ch, mod);
}

}  // namespace console
