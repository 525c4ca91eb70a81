/*
 * Chooses the colour depth from TERM and COLORTERM by ordered tests, where the first match
 * decides.
 */
#include "console/color_mode.h"

#include <string_view>

namespace console {
namespace {

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool IsMonochromeTerm(std::string_view term) {
  return term.empty() || term == "dumb" || term.starts_with("vt") || EndsWith(term, "-m") ||
         EndsWith(term, "-mono");
}

}  // namespace

ColorMode DetectColorMode(const char* term, const char* colorTerm) {
  std::string_view t = term ? term : "";
  std::string_view ct = colorTerm ? colorTerm : "";
  // Tested before COLORTERM, so a TERM of "vt100" gives NONE even when COLORTERM is "truecolor".
  if (IsMonochromeTerm(t)) return ColorMode::NONE;
  if (ct == "truecolor" || ct == "24bit" || EndsWith(t, "-direct")) return ColorMode::TRUECOLOR;
  if (t.find("256color") != std::string_view::npos) return ColorMode::COLOR256;
  return ColorMode::ANSI16;
}

bool CanDrawScreen(const char* term) {
  // An empty TERM passes here too, although DetectColorMode gives it NONE.
  return term == nullptr || std::string_view(term) != "dumb";
}

}  // namespace console
