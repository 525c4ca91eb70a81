// The paste key: the current value becomes the text typed into the
// interrupted program (the keyboard buffer's fifteen keys), and whole for a
// program that takes a paste whole; the calculator is left.

#include <string>

#include "calcmod/host_paste_text.h"
#include "calcmod/number_text.h"
#include "engine/commands.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"

namespace engine {

namespace {

constexpr std::size_t PASTE_LIMIT = 15;
constexpr std::size_t MANTISSA_KEPT = 10;

std::string ShortenPaste(const CalcState& s, const std::string& text) {
  if (text.size() <= PASTE_LIMIT) return text;
  std::size_t d = text.find('D');
  if (s.DecimalMode && d != std::string::npos && d > 0)
    return text.substr(0, MANTISSA_KEPT) + text.substr(d);
  if (s.BinMode) return text.substr(text.size() - PASTE_LIMIT);
  return text.substr(0, PASTE_LIMIT);
}

}  // namespace

void PasteKey(Calculator& c) {
  CalcState& s = c.s;
  if (BaseMode(s)) {
    if (!Trim(s.DisplayText.view()).empty()) s.DisplayValue = ShownValue(s);
    // A negative Hex or Oct value (a result below -65536) is pasted as it is
    // shown; the conversion on request takes no negative value.
    if ((s.HexMode || s.OctMode) && s.DisplayValue < 0)
      s.ShowOnlyFlag = true;
    else
      s.FunctionCode = BaseFunctionCode(s);
    s.DisplayText = calcmod::NumberToTextNoBlank(s.DisplayValue);
    bool ok = Evaluate(c);
    s.FunctionCode = 0;
    if (!ok) return;
  }
  if (s.DisplayText.empty()) s.DisplayText = calcmod::NumberToTextNoBlank(s.DisplayValue);
  s.PasteText = s.DisplayText.view();
  if (Trim(s.PasteText.view()).empty()) return;
  s.HostPasteText = calcmod::HostPasteText(s.PasteText.view(), s.DecimalMode);
  s.PasteText = ShortenPaste(s, s.PasteText.str());
  if (s.SwapOption.empty())
    s.RemoveRequest = true;
  else
    s.SleepRequest = true;
}

}  // namespace engine
