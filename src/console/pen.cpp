#include "console/pen.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "pc/pc_palette.h"

namespace console {
namespace {

// Pens equal as the terminal has them: the invisible flag is the renderer's, never
// sent.
bool SamePen(const Pen& a, const Pen& b) {
  return a.fg == b.fg && a.bg == b.bg && a.bright == b.bright && a.underline == b.underline &&
         a.reverse == b.reverse && a.blink == b.blink;
}

Pen MonochromePen(uint8_t attr) {
  Pen pen;
  pen.blink = (attr & 0x80) != 0;
  pen.bright = (attr & 0x08) != 0;
  switch (attr & 0x77) {
    case 0x00:
      return Pen{.invisible = true};
    case 0x70:
      pen.reverse = true;
      break;
    case 0x01:
      pen.underline = true;
      break;
    default:
      break;
  }
  return pen;
}

// A colour screen on a terminal without colour: bright stays bright, a coloured
// background becomes reverse video, equal foreground and background stay invisible.
Pen ColourlessPen(uint8_t attr) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  if (fg == bg) return Pen{.invisible = true};
  return Pen{.bright = (fg & 0x08) != 0, .reverse = bg != 0, .blink = (attr & 0x80) != 0};
}

// The SGR parameters of one pen change, built in place: the renderer asks for
// one per changed cell, so nothing here allocates or formats through streams.
class Params {
 public:
  void add(std::string_view code) {
    separate();
    append(code);
  }
  void addNumber(int n) {
    const auto end = std::to_chars(text_ + size_, text_ + sizeof text_, n).ptr;
    size_ = size_t(end - text_);
  }
  void separate() {
    if (size_ > 0) text_[size_++] = ';';
  }
  void append(std::string_view part) {
    part.copy(text_ + size_, part.size());
    size_ += part.size();
  }
  bool empty() const { return size_ == 0; }
  std::string_view text() const { return {text_, size_}; }

 private:
  // A reset, four attributes and two true colours at most: 2 + 4 x 3 + 2 x 17 bytes.
  char text_[64];
  size_t size_ = 0;
};

void AddColour(Params& out, int colour, bool background, ColorMode mode) {
  out.separate();
  if (colour < 0) {
    out.append(background ? "49" : "39");
    return;
  }
  switch (mode) {
    case ColorMode::TRUECOLOR: {
      pc::Rgb rgb = pc::PcColorRgb(colour);
      out.append(background ? "48;2;" : "38;2;");
      out.addNumber(rgb.r);
      out.append(";");
      out.addNumber(rgb.g);
      out.append(";");
      out.addNumber(rgb.b);
      break;
    }
    case ColorMode::COLOR256:
      out.append(background ? "48;5;" : "38;5;");
      out.addNumber(pc::PcColorTo256(colour));
      break;
    default: {
      int ansi = pc::PcColorToAnsi16(colour);
      int base = ansi < 8 ? (background ? 40 : 30) : (background ? 100 - 8 : 90 - 8);
      out.addNumber(base + ansi);
      break;
    }
  }
}

// The parameters that turn `from` into `to`: the changes alone, or a reset and
// whatever of `to` is not the default, whichever is shorter.
Params ChangeParams(const Pen& from, const Pen& to, ColorMode mode) {
  Params delta;
  if (from.bright != to.bright) delta.add(to.bright ? "1" : "22");
  if (from.underline != to.underline) delta.add(to.underline ? "4" : "24");
  if (from.blink != to.blink) delta.add(to.blink ? "5" : "25");
  if (from.reverse != to.reverse) delta.add(to.reverse ? "7" : "27");
  if (from.fg != to.fg) AddColour(delta, to.fg, false, mode);
  if (from.bg != to.bg) AddColour(delta, to.bg, true, mode);
  Params reset;
  reset.add("0");
  if (to.bright) reset.add("1");
  if (to.underline) reset.add("4");
  if (to.blink) reset.add("5");
  if (to.reverse) reset.add("7");
  if (to.fg >= 0) AddColour(reset, to.fg, false, mode);
  if (to.bg >= 0) AddColour(reset, to.bg, true, mode);
  return reset.text().size() < delta.text().size() ? reset : delta;
}

// The colour a pen shows in front and behind: a PC colour, or the terminal's
// default foreground or background, which reverse video swaps as well.
constexpr int DEFAULT_FG = 16;
constexpr int DEFAULT_BG = 17;
int ShownFg(const Pen& pen) {
  if (pen.reverse) return pen.bg >= 0 ? pen.bg : DEFAULT_BG;
  return pen.fg >= 0 ? pen.fg : DEFAULT_FG;
}
int ShownBg(const Pen& pen) {
  if (pen.reverse) return pen.fg >= 0 ? pen.fg : DEFAULT_FG;
  return pen.bg >= 0 ? pen.bg : DEFAULT_BG;
}

// The pen that shows the colours of `pen` the other way round in reverse video;
// only for explicit colours (a default foreground is no background), and in 16
// colours only where no bright background would be named for it.
std::optional<Pen> Swapped(const Pen& pen, ColorMode mode) {
  if (pen.fg < 0 || pen.bg < 0 || pen.bright) return std::nullopt;
  if (mode == ColorMode::ANSI16 && pen.fg >= 8) return std::nullopt;
  Pen swapped = pen;
  swapped.fg = pen.bg;
  swapped.bg = pen.fg;
  swapped.reverse = !pen.reverse;
  return swapped;
}

}  // namespace

Pen PenForAttribute(uint8_t attr, bool monochrome, ColorMode mode) {
  if (monochrome) return MonochromePen(attr);
  if (mode == ColorMode::NONE) return ColourlessPen(attr);
  return Pen{.fg = static_cast<int8_t>(attr & 0x0F),
             .bg = static_cast<int8_t>((attr >> 4) & 0x07),
             .blink = (attr & 0x80) != 0};
}

bool LooksAlike(const Pen& terminal, const Pen& wanted, bool blank) {
  if (terminal.underline != wanted.underline || terminal.blink != wanted.blink) return false;
  if (ShownBg(terminal) != ShownBg(wanted)) return false;
  // Bold may brighten the foreground, which reverse video shows behind.
  const bool reversed = terminal.reverse || wanted.reverse;
  if (terminal.bright != wanted.bright && (!blank || reversed)) return false;
  if (terminal.bright && terminal.reverse != wanted.reverse) return false;
  return blank || ShownFg(terminal) == ShownFg(wanted);
}

Pen CheapestPen(const Pen& from, const Pen& wanted, bool blank, ColorMode mode) {
  Pen candidates[6];
  size_t count = 0;
  const auto consider = [&](const Pen& pen) { candidates[count++] = pen; };
  consider(wanted);
  const std::optional<Pen> swapped = Swapped(wanted, mode);
  if (swapped) consider(*swapped);
  if (blank) {
    // Only the background shows: the terminal's foreground and boldness may stay.
    Pen keep = wanted;
    keep.fg = from.fg;
    keep.bright = from.bright;
    consider(keep);
    keep.bright = wanted.bright;
    consider(keep);
    if (swapped) {
      Pen behind = *swapped;
      behind.bg = from.bg;
      consider(behind);
    }
  }
  Pen best = wanted;
  size_t bestBytes = PenChangeBytes(from, wanted, mode);
  for (size_t i = 1; i < count; ++i) {
    if (!LooksAlike(candidates[i], wanted, blank)) continue;
    const size_t bytes = PenChangeBytes(from, candidates[i], mode);
    if (bytes < bestBytes) {
      best = candidates[i];
      bestBytes = bytes;
    }
  }
  return best;
}

size_t PenChangeBytes(const Pen& from, const Pen& to, ColorMode mode) {
  if (SamePen(from, to)) return 0;
  return ChangeParams(from, to, mode).text().size() + 3;  // CSI and m
}

void AppendPenChange(std::string& out, const Pen& from, const Pen& to, ColorMode mode) {
  if (SamePen(from, to)) return;
  const Params params = ChangeParams(from, to, mode);
  out += "\x1b[";
  out += params.text();
  out += 'm';
}

namespace {

// A pen in 14 bits: each colour and one more (the default), then the attributes.
uint32_t PenBits(const Pen& pen) {
  return uint32_t(pen.fg + 1) | uint32_t(pen.bg + 1) << 5 | uint32_t(pen.bright) << 10 |
         uint32_t(pen.underline) << 11 | uint32_t(pen.reverse) << 12 | uint32_t(pen.blink) << 13;
}

size_t Slot(uint32_t key, size_t entries) {
  return size_t((key * 2654435761u) >> 22) % entries;
}

}  // namespace

Pen PenCosts::cheapest(const Pen& from, const Pen& wanted, bool blank) {
  const uint32_t key = PenBits(from) | PenBits(wanted) << 14 | uint32_t(blank) << 28 |
                       uint32_t(wanted.invisible) << 29;
  Entry& entry = cheapest_[Slot(key, ENTRIES)];
  if (entry.key != key) entry = {key, CheapestPen(from, wanted, blank, mode_), 0};
  return entry.pen;
}

size_t PenCosts::bytes(const Pen& from, const Pen& to) {
  const uint32_t key = PenBits(from) | PenBits(to) << 14;
  Entry& entry = bytes_[Slot(key, ENTRIES)];
  if (entry.key != key) entry = {key, Pen{}, uint8_t(PenChangeBytes(from, to, mode_))};
  return entry.bytes;
}

}  // namespace console
