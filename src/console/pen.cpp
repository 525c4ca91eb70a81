#include "console/pen.h"

#include "console/pc_palette.h"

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

void AppendColour(std::string& out, int colour, bool background, ColorMode mode) {
  if (colour < 0) {
    out += background ? "49" : "39";
    return;
  }
  switch (mode) {
    case ColorMode::TRUECOLOR: {
      Rgb rgb = PcColorRgb(colour);
      out += background ? "48;2;" : "38;2;";
      out += std::to_string(rgb.r) + ';' + std::to_string(rgb.g) + ';' + std::to_string(rgb.b);
      break;
    }
    case ColorMode::COLOR256:
      out += background ? "48;5;" : "38;5;";
      out += std::to_string(PcColorTo256(colour));
      break;
    default: {
      int ansi = PcColorToAnsi16(colour);
      int base = ansi < 8 ? (background ? 40 : 30) : (background ? 100 - 8 : 90 - 8);
      out += std::to_string(base + ansi);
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
  std::string params;
  auto add = [&params](const char* code) {
    if (!params.empty()) params += ';';
    params += code;
  };
  const Pen& target = to;
  if (from.bright != target.bright) add(target.bright ? "1" : "22");
  if (from.underline != target.underline) add(target.underline ? "4" : "24");
  if (from.blink != target.blink) add(target.blink ? "5" : "25");
  if (from.reverse != target.reverse) add(target.reverse ? "7" : "27");
  if (from.fg != target.fg) {
    if (!params.empty()) params += ';';
    AppendColour(params, target.fg, false, mode);
  }
  if (from.bg != target.bg) {
    if (!params.empty()) params += ';';
    AppendColour(params, target.bg, true, mode);
  }
  if (params.empty()) return;
  out += "\x1b[";
  out += params;
  out += 'm';
}

}  // namespace console
