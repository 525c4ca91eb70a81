#include "console/pen.h"

#include <charconv>
#include <string_view>

#include "pc/pc_palette.h"

namespace console {
namespace {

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
  // Four attributes and two true colours at most: 4 x 3 + 2 x 17 bytes.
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

}  // namespace

Pen PenForAttribute(uint8_t attr, bool monochrome, ColorMode mode) {
  if (monochrome) return MonochromePen(attr);
  if (mode == ColorMode::NONE) return ColourlessPen(attr);
  return Pen{.fg = static_cast<int8_t>(attr & 0x0F),
             .bg = static_cast<int8_t>((attr >> 4) & 0x07),
             .blink = (attr & 0x80) != 0};
}

void AppendPenChange(std::string& out, const Pen& from, const Pen& to, ColorMode mode) {
  if (from == to) return;
  Params params;
  if (from.bright != to.bright) params.add(to.bright ? "1" : "22");
  if (from.underline != to.underline) params.add(to.underline ? "4" : "24");
  if (from.blink != to.blink) params.add(to.blink ? "5" : "25");
  if (from.reverse != to.reverse) params.add(to.reverse ? "7" : "27");
  if (from.fg != to.fg) AddColour(params, to.fg, false, mode);
  if (from.bg != to.bg) AddColour(params, to.bg, true, mode);
  if (params.empty()) return;
  out += "\x1b[";
  out += params.text();
  out += 'm';
}

}  // namespace console
