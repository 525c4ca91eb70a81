/*
 * Wraps a libvterm terminal so that a test can feed it a program's output, read the resulting
 * cells back and collect what the terminal would reply. Bytes pass through feed(), which first
 * follows the kitty flag stack and then lets libvterm parse them. During that parse the static
 * callbacks fire, with the object as their user pointer, and update modes, the reply queue and the
 * list of unknown sequences. Input goes the other way: keys and mouse events are encoded by
 * libvterm or by the kitty helpers here, and both append to outgoing_ until takeOutgoing() empties
 * it.
 */
#include "soak/vterm_screen.h"

namespace soak {
namespace {

// Splits the code point into six-bit groups, high bits first. U+20AC takes the three-byte branch
// and gives E2 82 AC.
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

// Default colours map to 0xFF000001 for the foreground and 0xFF000002 for the background. A real
// colour leaves the top byte zero, so neither can be confused with one. The colour is taken by
// value because the conversion rewrites it in place.
uint32_t Rgb(const VTermScreen* screen, VTermColor color) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&color) || VTERM_COLOR_IS_DEFAULT_BG(&color))
    return 0xFF000000u | (VTERM_COLOR_IS_DEFAULT_FG(&color) ? 1u : 2u);
  vterm_screen_convert_color_to_rgb(screen, &color);
  return uint32_t(color.rgb.red) << 16 | uint32_t(color.rgb.green) << 8 | color.rgb.blue;
}

// A key as the kitty keyboard protocol reports it: CSI number ; modifiers final,
// with the event type after the modifiers (1 press, 3 release).
struct KittyKey {
  int number;
  char final;
};

// Returns false for keys outside the table, and the caller then falls back on libvterm's encoding.
bool KittyKeyFor(VTermKey key, KittyKey& out) {
  if (key >= VTERM_KEY_FUNCTION(1) && key <= VTERM_KEY_FUNCTION(12)) {
    static constexpr KittyKey F[] = {{1, 'P'},  {1, 'Q'},  {13, '~'}, {1, 'S'},
                                     {15, '~'}, {17, '~'}, {18, '~'}, {19, '~'},
                                     {20, '~'}, {21, '~'}, {23, '~'}, {24, '~'}};
    // The table is indexed from F1, so F5 picks entry 4 and gives {15, '~'}. The numbers are not
    // consecutive, which is why they are listed and not computed.
    out = F[key - VTERM_KEY_FUNCTION(1)];
    return true;
  }
  switch (key) {
    case VTERM_KEY_ENTER:
      out = {13, 'u'};
      return true;
    case VTERM_KEY_TAB:
      out = {9, 'u'};
      return true;
    case VTERM_KEY_BACKSPACE:
      out = {127, 'u'};
      return true;
    case VTERM_KEY_ESCAPE:
      out = {27, 'u'};
      return true;
    case VTERM_KEY_UP:
      out = {1, 'A'};
      return true;
    case VTERM_KEY_DOWN:
      out = {1, 'B'};
      return true;
    case VTERM_KEY_RIGHT:
      out = {1, 'C'};
      return true;
    case VTERM_KEY_LEFT:
      out = {1, 'D'};
      return true;
    case VTERM_KEY_HOME:
      out = {1, 'H'};
      return true;
    case VTERM_KEY_END:
      out = {1, 'F'};
      return true;
    case VTERM_KEY_INS:
      out = {2, '~'};
      return true;
    case VTERM_KEY_DEL:
      out = {3, '~'};
      return true;
    case VTERM_KEY_PAGEUP:
      out = {5, '~'};
      return true;
    case VTERM_KEY_PAGEDOWN:
      out = {6, '~'};
      return true;
    default:
      return false;
  }
}

// Modifiers are a bit sum plus one, so none is 1 and Ctrl is 5. Up with Ctrl gives ESC [1;5A for
// the press, whose event type is left out, then ESC [1;5:3A for the release.
std::string KittyPressAndRelease(KittyKey key, VTermModifier mod) {
  const int modifiers = 1 + ((mod & VTERM_MOD_SHIFT) ? 1 : 0) + ((mod & VTERM_MOD_ALT) ? 2 : 0) +
                        ((mod & VTERM_MOD_CTRL) ? 4 : 0);
  const std::string head = "\x1b[" + std::to_string(key.number) + ";" + std::to_string(modifiers);
  return head + key.final + head + ":3" + key.final;
}

}  // namespace

VtermScreen::VtermScreen(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &VtermScreen::OnOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps pointers to both callback tables, so they are members and must live as long as
  // vt_.
  callbacks_.settermprop = &VtermScreen::OnTermProp;
  callbacks_.bell = &VtermScreen::OnBell;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  fallbacks_.csi = &VtermScreen::OnCsi;
  fallbacks_.control = &VtermScreen::OnControl;
  fallbacks_.osc = &VtermScreen::OnOsc;
  fallbacks_.dcs = &VtermScreen::OnDcs;
  vterm_screen_set_unrecognised_fallbacks(screen_, &fallbacks_, this);
  vterm_screen_enable_altscreen(screen_, 1);
  // The reset comes last, so the property changes it reports already find the callbacks installed.
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() {
  // Frees the screen too, since screen_ belongs to vt_.
  vterm_free(vt_);
}

void VtermScreen::reset() {
  // libvterm is reset before the fields, so whatever its callbacks record on the way is
  // overwritten below. The bell count and the kitty_ setting carry over.
  vterm_screen_reset(screen_, 1);
  altScreen_ = false;
  mouse_ = 0;
  cursorVisible_ = true;
  outgoing_.clear();
  unknown_.clear();
  kittyFlags_.clear();
  // Half a sequence from the last program must not join the first bytes of the next.
  pending_.clear();
}

void VtermScreen::feed(std::string_view bytes) {
  // The flags are read before the parse because OnCsi answers a query during it, and a push
  // earlier in the same bytes must already count.
  if (kitty_) noteKittyFlags(bytes);
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VtermScreen::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
}

// Scans for CSI, an optional < or >, digits and a final u. An unfinished tail stays in pending_
// for the next call: ESC [>1 followed by 1u in a later write pushes 11.
void VtermScreen::noteKittyFlags(std::string_view bytes) {
  constexpr size_t LONGEST = 16;  // longer is no flags sequence
  pending_ += bytes;
  size_t at = 0;
  while ((at = pending_.find("\x1b[", at)) != std::string::npos) {
    size_t end = at + 2;
    if (end < pending_.size() && (pending_[end] == '<' || pending_[end] == '>')) ++end;
    while (end < pending_.size() && pending_[end] >= '0' && pending_[end] <= '9') ++end;
    if (end >= pending_.size()) {
      if (end - at < LONGEST) break;  // cut off: wait for the rest
      at = end;
      continue;
    }
    const char lead = pending_[at + 2];
    if (pending_[end] == 'u' && (lead == '<' || lead == '>')) {
      const std::string digits = pending_.substr(at + 3, end - at - 3);
      // A missing number becomes -1, which means flags 0 for a push and one entry for a pop. Six
      // digits at most reach stoi, so a long run cannot overflow int.
      const int number = digits.empty() ? -1 : std::stoi(digits.substr(0, 6));
      if (lead == '>') {
        kittyFlags_.push_back(number < 0 ? 0 : number);
      } else {
        // Popping more entries than the stack holds empties it and stops.
        for (int n = number < 0 ? 1 : number; n > 0 && !kittyFlags_.empty(); --n)
          kittyFlags_.pop_back();
      }
    }
    at = end;
  }
  // With no CSI left, a final ESC may still be the first half of one, so it alone is kept.
  if (at == std::string::npos)
    pending_ = !pending_.empty() && pending_.back() == '\x1b' ? "\x1b" : "";
  else
    pending_.erase(0, at);
}

std::string VtermScreen::takeOutgoing() {
  std::string out;
  // The swap leaves the queue empty, so the same bytes are not handed out twice.
  out.swap(outgoing_);
  return out;
}

Cell VtermScreen::cell(int row, int col) const {
  Cell result;
  VTermScreenCell c{};
  // A position libvterm rejects yields a default Cell, the same as a blank.
  if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &c)) return result;
  // A cell may hold a base character and combining marks; a zero ends the list unless it is full.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i)
    AppendUtf8(result.text, c.chars[i]);
  result.fg = Rgb(screen_, c.fg);
  result.bg = Rgb(screen_, c.bg);
  result.reverse = c.attrs.reverse;
  return result;
}

std::string VtermScreen::rowText(int row, int col, int width) const {
  // A negative width means up to the right edge. A larger one is clipped there: column 70 with
  // width 20 on 80 columns reads 10 cells.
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
  KittyKey kitty{};
  if (kittyKeysReported() && KittyKeyFor(key, kitty))
    outgoing_ += KittyPressAndRelease(kitty, mod);
  else
    vterm_keyboard_key(vt_, key, mod);
}

void VtermScreen::character(uint32_t c, VTermModifier mod) {
  // Digits by their key codes; other text as plain characters, which the
  // program takes in either protocol.
  if (kittyKeysReported() && c >= '0' && c <= '9' && mod == VTERM_MOD_NONE)
    outgoing_ += KittyPressAndRelease({int(c), 'u'}, mod);
  else
    vterm_keyboard_unichar(vt_, c, mod);
}

void VtermScreen::click(int row, int col, int button, VTermModifier mod) {
  // Button events carry no position, so the pointer has to be moved to the cell first.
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
  // without the protocol ignores it, one with it answers with the flags in effect.
  if (lead == "?" && command == 'u') {
    // The reply carries the top of the stack, or 0 when it is empty: after a push of 11 it is ESC
    // [?11u.
    if (self->kitty_) self->outgoing_ += "\x1b[?" + std::to_string(self->kittyFlags()) + "u";
    return 1;
  }
  // Pushes (CSI > flags u) are read as the bytes arrive (libvterm swallows the pops).
  if (self->kitty_ && command == 'u' && lead == ">") return 1;
  std::string text = "CSI " + lead;
  for (int i = 0; i < argcount; ++i) {
    if (i) text += ';';
    // A missing argument leaves its place empty but keeps the separator, so a missing one followed
    // by 5 reads ";5".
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
  // The text is bounded by length and need not end in a NUL.
  static_cast<VtermScreen*>(user)->unknown_.push_back("OSC " + std::string(command, length));
  return 1;
}

int VtermScreen::OnDcs(const char* command, size_t length, void* user) {
  static_cast<VtermScreen*>(user)->unknown_.push_back("DCS " + std::string(command, length));
  return 1;
}

void VtermScreen::OnOutput(const char* s, size_t len, void* user) {
  // libvterm's replies and the kitty sequences share one queue, so they leave in the order they
  // were produced.
  static_cast<VtermScreen*>(user)->outgoing_.append(s, len);
}

}  // namespace soak
