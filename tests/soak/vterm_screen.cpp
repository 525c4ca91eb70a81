#include "soak/vterm_screen.h"

namespace soak {
namespace {

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

uint32_t Rgb(const VTermScreen* screen, VTermColor color) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&color) || VTERM_COLOR_IS_DEFAULT_BG(&color))
    return 0xFF000000u | (VTERM_COLOR_IS_DEFAULT_FG(&color) ? 1u : 2u);
  vterm_screen_convert_color_to_rgb(screen, &color);
  return uint32_t(color.rgb.red) << 16 | uint32_t(color.rgb.green) << 8 | color.rgb.blue;
}

}  // namespace

VtermScreen::VtermScreen(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &VtermScreen::OnOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  callbacks_.settermprop = &VtermScreen::OnTermProp;
  callbacks_.bell = &VtermScreen::OnBell;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  fallbacks_.csi = &VtermScreen::OnCsi;
  fallbacks_.control = &VtermScreen::OnControl;
  fallbacks_.osc = &VtermScreen::OnOsc;
  fallbacks_.dcs = &VtermScreen::OnDcs;
  vterm_screen_set_unrecognised_fallbacks(screen_, &fallbacks_, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() {
  vterm_free(vt_);
}

void VtermScreen::reset() {
  vterm_screen_reset(screen_, 1);
  altScreen_ = false;
  mouse_ = 0;
  cursorVisible_ = true;
  outgoing_.clear();
  unknown_.clear();
}

void VtermScreen::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VtermScreen::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
}

std::string VtermScreen::takeOutgoing() {
  std::string out;
  out.swap(outgoing_);
  return out;
}

Cell VtermScreen::cell(int row, int col) const {
  Cell result;
  VTermScreenCell c{};
  if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &c)) return result;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i)
    AppendUtf8(result.text, c.chars[i]);
  result.fg = Rgb(screen_, c.fg);
  result.bg = Rgb(screen_, c.bg);
  result.reverse = c.attrs.reverse;
  return result;
}

std::string VtermScreen::rowText(int row, int col, int width) const {
  if (width < 0) width = cols_ - col;
  std::string text;
  for (int c = col; c < col + width && c < cols_; ++c) {
    const Cell one = cell(row, c);
    text += one.text.empty() ? " " : one.text;
  }
  return text;
}

std::string VtermScreen::allText() const {
  std::string text;
  for (int r = 0; r < rows_; ++r) text += rowText(r) + "\n";
  return text;
}

int VtermScreen::replacementCells() const {
  int count = 0;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c)
      if (cell(r, c).text == "\xEF\xBF\xBD") ++count;
  return count;
}

void VtermScreen::key(VTermKey key, VTermModifier mod) {
  vterm_keyboard_key(vt_, key, mod);
}

void VtermScreen::character(uint32_t c, VTermModifier mod) {
  vterm_keyboard_unichar(vt_, c, mod);
}

void VtermScreen::click(int row, int col, int button, VTermModifier mod) {
  vterm_mouse_move(vt_, row, col, mod);
  vterm_mouse_button(vt_, button, true, mod);
  vterm_mouse_button(vt_, button, false, mod);
}

void VtermScreen::moveMouse(int row, int col, VTermModifier mod) {
  vterm_mouse_move(vt_, row, col, mod);
}

int VtermScreen::OnTermProp(VTermProp prop, VTermValue* val, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  switch (prop) {
    case VTERM_PROP_ALTSCREEN:
      self->altScreen_ = val->boolean;
      break;
    case VTERM_PROP_MOUSE:
      self->mouse_ = val->number;
      break;
    case VTERM_PROP_CURSORVISIBLE:
      self->cursorVisible_ = val->boolean;
      break;
    default:
      break;
  }
  return 1;
}

int VtermScreen::OnBell(void* user) {
  ++static_cast<VtermScreen*>(user)->bells_;
  return 1;
}

int VtermScreen::OnCsi(const char* leader, const long args[], int argcount, const char* intermed,
                       char command, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  const std::string lead = leader ? leader : "";
  // The keyboard protocol query ("CSI ? u") is asked of every terminal; one
  // without the protocol ignores it, as this one does.
  if (lead == "?" && command == 'u') return 1;
  std::string text = "CSI " + lead;
  for (int i = 0; i < argcount; ++i) {
    if (i) text += ';';
    if (!CSI_ARG_IS_MISSING(args[i])) text += std::to_string(CSI_ARG(args[i]));
  }
  text += (intermed ? intermed : "");
  text += command;
  self->unknown_.push_back(text);
  return 1;
}

int VtermScreen::OnControl(unsigned char control, void* user) {
  static_cast<VtermScreen*>(user)->unknown_.push_back("control " + std::to_string(control));
  return 1;
}

int VtermScreen::OnOsc(const char* command, size_t length, void* user) {
  static_cast<VtermScreen*>(user)->unknown_.push_back("OSC " + std::string(command, length));
  return 1;
}

int VtermScreen::OnDcs(const char* command, size_t length, void* user) {
  static_cast<VtermScreen*>(user)->unknown_.push_back("DCS " + std::string(command, length));
  return 1;
}

void VtermScreen::OnOutput(const char* s, size_t len, void* user) {
  static_cast<VtermScreen*>(user)->outgoing_.append(s, len);
}

}  // namespace soak
