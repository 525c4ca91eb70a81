// The prefixes, the mode keys and the logging switches.

#include <string>

#include "calcmod/base_text.h"
#include "calcmod/checked_math.h"
#include "calcmod/number_text.h"
#include "calcmod/scientific.h"
#include "calcmod/text_to_number.h"
#include "engine/commands.h"
#include "engine/evaluate.h"
#include "engine/fixed_texts.h"
#include "engine/key_codes.h"
#include "engine/number_entry.h"
#include "engine/text_helpers.h"
#include "engine/window_fields.h"

namespace engine {

namespace {

using calcmod::DEGREES_PER_GRAD;

// The end of a key that changed the mode.
KeyResult ModeChanged(Calculator& c, std::string_view word) {
  ShowStatusLine(c);
  c.LogStep();
  c.s.MessageText = word;
  ShowMessage(c);
  return KeyResult::COMMON_END;
}

void ShowAsDecimal(CalcState& s, bool hexMode, bool octMode) {
  std::string text = s.DisplayText.str();
  calcmod::ShowAsDecimal(s.DisplayValue, text, hexMode, octMode);
  s.DisplayText = text;
}

// The current value for a conversion: the entry on the display, read in the
// current base, wins over DisplayValue, which an operator key leaves behind
// (after 5 + 30 the display shows 30 while DisplayValue still holds 5).
double CurrentValue(const CalcState& s) {
  if (Trim(s.DisplayText.view()).empty()) return s.DisplayValue;
  double shown = ShownValue(s);
  // A text that shows DisplayValue keeps its digits beyond the fifteen shown.
  if (shown == calcmod::TextToNumber(calcmod::NumberToText(s.DisplayValue))) return s.DisplayValue;
  return shown;
}

// A mode key drops the chain: the next = takes the entry on the display
// (typed after the key or shown by it) instead of an emptied accumulator.
void StartNewChain(CalcState& s) {
  s.Accumulator = s.Operand = 0;
  s.LeftOperand = false;
}

// Leaves the current mode for a decimal one (Float, Deg, Stats).
void ToDecimal(CalcState& s) {
  s.PendingOp = EQUALS_KEY;
  s.DisplayValue = CurrentValue(s);
  ShowAsDecimal(s, s.HexMode, s.OctMode);
  StartNewChain(s);
  ResetModes(s);
}

}  // namespace

KeyResult PrefixKey(Calculator& c, int16_t key) {
  CalcState& s = c.s;
  (key == ARC_KEY ? s.ArcFlag : s.HypFlag) = true;
  s.MessageText = key == ARC_KEY ? "ARC" : "HYP";
  ShowMessage(c);
  if (s.DisplayText.empty()) {
    s.DisplayText = calcmod::NumberToText(s.DisplayValue);
    ShowDisplayField(c);
  }
  return KeyResult::COMMON_END;
}

KeyResult AngleKey(Calculator& c, int16_t key) {
  CalcState& s = c.s;
  bool applies = key == TO_DEG_KEY   ? (s.RadMode || s.GradMode)
                 : key == TO_RAD_KEY ? !s.RadMode
                                     : !s.GradMode && (s.RadMode || s.DecimalMode);
  if (!applies) return KeyResult::DONE;
  double value = CurrentValue(s);
  // To degrees first (a base value counts as degrees), then to the new unit.
  if (s.GradMode)
    value = calcmod::CheckedMultiply(value, DEGREES_PER_GRAD);
  else if (s.RadMode)
    value = calcmod::RadiansToDegrees(value);
  if (key == TO_RAD_KEY) value = calcmod::DegreesToRadians(value);
  if (key == TO_GRAD_KEY) value /= DEGREES_PER_GRAD;
  s.DisplayValue = value;
  ShowAsDecimal(s, false, false);
  ResetModes(s);
  static constexpr std::string_view WORDS[] = {"Deg", "Rad", "Grad"};
  (key == TO_DEG_KEY ? s.DegMode : key == TO_RAD_KEY ? s.RadMode : s.GradMode) = true;
  s.DecimalMode = true;
  ModeChanged(c, WORDS[key - TO_DEG_KEY]);
  return KeyResult::RESULT;
}

KeyResult DecimalKey(Calculator& c, int16_t key) {
  CalcState& s = c.s;
  ToDecimal(s);
  s.DegMode = s.DecimalMode = true;
  if (key == FLOAT_KEY) SetFixDigits(c, -1);
  ShowAsDecimal(s, false, false);
  return ModeChanged(c, key == FLOAT_KEY ? "Float" : "Deg");
}

KeyResult BaseKey(Calculator& c, int16_t key) {
  CalcState& s = c.s;
  s.PendingOp = EQUALS_KEY;
  s.DisplayValue = CurrentValue(s);
  s.FunctionCode = key;
  if (!Evaluate(c)) return KeyResult::DONE;
  StartNewChain(s);
  ResetModes(s);
  static constexpr std::string_view WORDS[] = {"Bin", "Oct", "", "Hex"};
  (key == BIN_KEY ? s.BinMode : key == OCT_KEY ? s.OctMode : s.HexMode) = true;
  SetFixDigits(c, 0);
  return ModeChanged(c, WORDS[key - BIN_KEY]);
}

KeyResult FixKey(Calculator& c, int16_t) {
  CalcState& s = c.s;
  if (s.ComplexMode || !s.DecimalMode) return KeyResult::DONE;
  s.FixPrompt = true;
  s.FixDigits = 0;
  ShowPrompt(c, FIXED_PROMPT, "0");
  return KeyResult::COMMON_END;
}

KeyResult ComplexModeKey(Calculator& c, int16_t) {
  CalcState& s = c.s;
  if (s.ComplexMode) return KeyResult::DONE;
  ResetModes(s);
  s.ComplexMode = s.DecimalMode = true;
  SetFixDigits(c, -1);
  return ModeChanged(c, "Complex");
}

KeyResult StatsModeKey(Calculator& c, int16_t) {
  CalcState& s = c.s;
  if (s.StatsMode) return KeyResult::DONE;
  ToDecimal(s);
  s.StatsMode = s.DecimalMode = s.RadMode = true;
  SetFixDigits(c, -1);
  ShowAsDecimal(s, false, false);
  return ModeChanged(c, "Stats");
}

KeyResult LogSwitchKey(Calculator& c, int16_t key) {
  CalcState& s = c.s;
  if (key == LPT_KEY) {
    s.PrinterLog = !s.PrinterLog;
  } else {
    s.FileLog = !s.FileLog;
    if (s.FileLog && s.DosBusy) {
      s.FileLog = false;
      c.logger.CloseLogFile(s);
      s.DisplayField = s.DosBusyText.view();
      ShowErrorField(c);
    }
  }
  ShowStatusLine(c);
  return KeyResult::COMMON_END;
}

}  // namespace engine
