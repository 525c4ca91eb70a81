// The one-argument functions and the typed second arguments of the real modes.

#include <string>

#include "calcmod/number_text.h"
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

constexpr std::size_t POWER_CUT = 16;

// Logs the argument, shows the function's name and logs it.
void AnnounceFunction(Calculator& c, std::string_view name) {
  c.LogStep();
  ShowRight(c, name);
  c.LogStep();
}

// Evaluate takes its function from FunctionCode, so the code is set first. On false an error line
// already stands on the display; the callers then return DONE, which skips the common end and
// leaves that line and FunctionCode as they are.
bool EvaluateFunction(Calculator& c, int16_t code) {
  c.s.FunctionCode = code;
  return Evaluate(c);
}

}  // namespace

// The key codes 7, 8 and 9 index NAMES, so key 8 gives index 1, COS.
KeyResult TrigKey(Calculator& c, int16_t key) {
  static constexpr std::string_view NAMES[] = {"SIN", "COS", "TAN"};
  CalcState& s = c.s;
  if (s.ComplexMode) return KeyResult::DONE;
  AnnounceFunction(c, NAMES[key - 7]);
  if (!s.DisplayText.empty()) s.DisplayValue = calcmod::TextToNumber(s.DisplayText.view());
  if (!EvaluateFunction(c, key)) return KeyResult::DONE;
  // Reached only after a successful evaluation, so an arc or hyp prefix serves one trig result and
  // is then used up.
  s.ArcFlag = s.HypFlag = false;
  FormatFix(c);
  return KeyResult::RESULT;
}

KeyResult ReciprocalKey(Calculator& c, int16_t key) {
  CalcState& s = c.s;
  if (s.ComplexMode) return ComplexFunctionKey(c, key);
  if (!s.DecimalMode) return KeyResult::DONE;
  if (!s.PowerPrompt) AnnounceFunction(c, "1/n");
  if (!EvaluateFunction(c, key)) return KeyResult::DONE;
  // With an x^y prompt open the key acts on the typed exponent and redraws the prompt. A
  // 16-character text grows to 25: .333333333333333 keeps its first 15 characters and gains ten
  // threes, a point and 24 digits in all.
  if (s.PowerPrompt) {
    // A 16-character exponent keeps 15 and repeats its last digit.
    if (s.PowerText.size() == POWER_CUT)
      s.PowerText =
          s.PowerText.str().substr(0, POWER_CUT - 1) + std::string(10, s.PowerText.back());
    ShowIndexPrompt(c);
  } else if (s.RootPrompt != 0) {
    ShowIndexPrompt(c);
  } else {
    ShowEntry(c);
    return KeyResult::RESULT;
  }
  return KeyResult::COMMON_END;
}

KeyResult LogKey(Calculator& c, int16_t key) {
  CalcState& s = c.s;
  if (s.ComplexMode) return key == LOGE_KEY ? ComplexFunctionKey(c, key) : KeyResult::DONE;
  if (!s.DecimalMode) return KeyResult::DONE;
  AnnounceFunction(c, key == LOG10_KEY ? "Log10" : "Log e");
  if (!EvaluateFunction(c, key)) return KeyResult::DONE;
  ShowEntry(c);
  return KeyResult::RESULT;
}

// Only opens the exponent prompt; CompleteTypedArgument evaluates later. It is refused while a
// root prompt is open, as RootKey is during x^y, so neither key opens its prompt over the other's.
KeyResult PowerKey(Calculator& c, int16_t key) {
  CalcState& s = c.s;
  if (s.ComplexMode) return ComplexPowerKey(c, key);
  if (!s.DecimalMode || s.RootPrompt != 0) return KeyResult::DONE;
  s.PowerPrompt = true;
  s.PowerText.clear();
  c.LogStep();
  ShowIndexPrompt(c);
  return KeyResult::COMMON_END;
}

KeyResult RootKey(Calculator& c, int16_t key) {
  CalcState& s = c.s;
  if (s.ComplexMode) return ComplexRootKey(c, key);
  if (!s.DecimalMode || s.PowerPrompt) return KeyResult::DONE;
  s.RootPrompt = -1;
  s.RootText.clear();
  c.LogStep();
  ShowIndexPrompt(c);
  return KeyResult::COMMON_END;
}

KeyResult LogNKey(Calculator& c, int16_t) {
  CalcState& s = c.s;
  if (s.ComplexMode || !s.DecimalMode || s.LogBasePrompt) return KeyResult::DONE;
  s.LogBaseText.clear();
  s.LogBasePrompt = true;
  SetFixDigits(c, -1);
  c.LogStep();
  ShowPrompt(c, BASE_PROMPT, "");
  return KeyResult::COMMON_END;
}

// Closes at most one open prompt and evaluates its function; with none open it returns true and
// changes nothing. Each flag goes off before Evaluate runs, while LogBaseText is cleared only
// afterwards.
bool CompleteTypedArgument(Calculator& c) {
  CalcState& s = c.s;
  bool ok = true;
  if (s.LogBasePrompt) {
    s.LogBasePrompt = false;
    ok = EvaluateFunction(c, LOGN_KEY);
    s.LogBaseText.clear();
  } else if (s.PowerPrompt) {
    s.PowerPrompt = false;
    ok = EvaluateFunction(c, POWER_KEY);
  } else if (s.RootPrompt != 0 && !s.ComplexMode) {
    s.RootPrompt = 0;
    ok = EvaluateFunction(c, ROOT_KEY);
  } else {
    return true;
  }
  // The result replaces the prompt on the display: a key that completes
  // nothing else (2 x^y 10 +) would leave the prompt standing.
  if (ok) ShowEntry(c);
  return ok;
}

// A blank entry keeps the old DisplayValue. The text is then rebuilt from the value, so FormatFix
// works on a converted number and not on the raw typing.
void CompleteFix(Calculator& c) {
  CalcState& s = c.s;
  s.FixPrompt = false;
  ShowStatusLine(c);
  if (!Trim(s.DisplayText.view()).empty())
    s.DisplayValue = calcmod::TextToNumber(s.DisplayText.view());
  s.DisplayText = calcmod::NumberToText(s.DisplayValue);
  FormatFix(c);
}

}  // namespace engine
