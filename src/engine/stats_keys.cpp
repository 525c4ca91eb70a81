/*
 * Works the statistics keys on StatArray, where element 0 holds the count and the values follow
 * from element 1. The factorial and the means answer at once, while the other keys arm a mode or a
 * prompt in CalcState. StatsBeforeOperator carries out an armed sum, generator or count when an
 * operator key comes; StatsStoreValue and StatsDeleteValues act on the edit mode. FunctionCode
 * tells Evaluate what is asked, and results reach the display through WorkValue or TakeValue. The
 * step log reads the screen, so a text must be shown before LogStep is called.
 */
#include "engine/stats_keys.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "calcmod/checked_math.h"
#include "calcmod/counting.h"
#include "calcmod/number_text.h"
#include "calcmod/random_generator.h"
#include "calcmod/run_time_error.h"
#include "calcmod/statistics.h"
#include "calcmod/text_to_number.h"
#include "engine/evaluate.h"
#include "engine/fixed_texts.h"
#include "engine/key_codes.h"
#include "engine/stat_edit_heading.h"
#include "engine/text_helpers.h"
#include "engine/window_fields.h"

namespace engine {

namespace {

constexpr int16_t EDIT_ADD = -1;
constexpr int16_t EDIT_DELETE = 1;
constexpr int16_t EDIT_DELETE_ALL = 2;

constexpr std::string_view OVERFLOW_SUFFIX = " 6: OverFlow       ";

// One row of the table of means: the word shown and logged, and the function that computes the
// result from the array.
struct Mean {
  std::string_view message;
  double (*compute)(calcmod::StatValues);
};

// Keys 56 to 59.
constexpr Mean MEANS[] = {
    {"Ari \xA4", calcmod::ArithmeticMean},
    {"Qua \xA4", calcmod::QuadraticMean},
    {"Har \xA4", calcmod::HarmonicMean},
    {"Geo \xA4", calcmod::GeometricMean},
};

// Indexed by SumMode. Entry 0 only keeps the index aligned, since SumKey shows no word when the
// cycle returns to 0.
constexpr std::string_view SUM_MESSAGES[] = {"", "Summation", "Standard Deviation"};
// Indexed by RandomMode, so the order must match the modes that SelectedGenerator tests: 1 ranged,
// 2 exponential, 3 normal.
constexpr std::string_view RANDOM_MESSAGES[] = {"Random Generator Off", "Defined Ranged Random",
                                                "Exp Distributed Random", "Normal Curve Random"};

calcmod::StatValues Values(const CalcState& s) {
  return calcmod::StatValues(s.StatArray);
}
calcmod::RandomStateRef Random(CalcState& s) {
  return calcmod::RandomStateRef(s.RandomState);
}

// The count n of StatArray[0], kept inside 0 to 500 whatever the element holds.
int StatCount(const CalcState& s) {
  const double n = s.StatArray[0];
  // Written as a negated comparison so that a NaN also counts as 0.
  if (!(n > 0)) return 0;
  // The limit is applied before rounding, so a huge element cannot overflow the conversion: 700
  // gives 500 and 2.6 gives 3.
  return static_cast<int>(std::lround(std::min(n, static_cast<double>(STAT_MAX))));
}

// The tape operator of a value added to or deleted from the array: "Σ(n)".
std::string SigmaOperator(int n) {
  return std::string(SIGMA) + "(" + calcmod::NumberToTextNoBlank(static_cast<double>(n)) + ")";
}

// A drawn value becomes the entry, as if it had been typed.
void TakeValue(CalcState& s, double value) {
  // The value is checked before the entry is touched, and the text is made from the checked value
  // so that both agree.
  s.DisplayValue = calcmod::CheckedResult(value);
  s.DisplayText = calcmod::NumberToText(s.DisplayValue);
}

// Shows a word on the display line and logs it with an empty operator.
void ShowAndLog(Calculator& c, std::string_view text) {
  ShowRight(c, text);
  c.s.TapeOperator = "";
  c.LogStep();
}

// Shows the result of n! or a mean as the entry, without touching DisplayValue.
KeyResult ShowResult(Calculator& c) {
  CalcState& s = c.s;
  s.FunctionCode = 0;
  s.TapeOperator = "=";
  s.DisplayText = calcmod::NumberToText(s.WorkValue);
  ShowDisplayField(c);
  c.LogStep();
  return KeyResult::DONE;
}

// Logs the word first and the result second, which gives two tape lines. FunctionCode is back at 0
// on both ways out, so a later Evaluate does not see the factorial request.
KeyResult FactorialKey(Calculator& c) {
  CalcState& s = c.s;
  s.MessageText = "n!";
  s.FunctionCode = FACTORIAL_KEY;
  ShowAndLog(c, s.MessageText.view());
  if (!Evaluate(c)) {
    s.FunctionCode = 0;
    return KeyResult::DONE;
  }
  return ShowResult(c);
}

// Computes before showing anything, so a mean that fails leaves no word on the tape; the run-time
// error goes to MathErrorHandler instead. An empty array makes the key do nothing.
KeyResult MeanKey(Calculator& c, const Mean& mean) {
  CalcState& s = c.s;
  if (StatCount(s) == 0) return KeyResult::DONE;
  try {
    s.WorkValue = calcmod::CheckedResult(mean.compute(Values(s)));
  } catch (const calcmod::RunTimeError& e) {
    MathErrorHandler(c, e.Number());
    s.FunctionCode = 0;
    return KeyResult::DONE;
  }
  s.MessageText = mean.message;
  ShowAndLog(c, s.MessageText.view());
  return ShowResult(c);
}

KeyResult SumKey(Calculator& c) {
  CalcState& s = c.s;
  if (StatCount(s) == 0) return KeyResult::DONE;
  // Steps 0, 1, 2 and back to 0. Only the choice is made here; StatsBeforeOperator computes the
  // sum or the deviation at the next operator key.
  s.SumMode = static_cast<int16_t>((s.SumMode + 1) % 3);
  if (s.SumMode != 0) ShowAndLog(c, SUM_MESSAGES[s.SumMode]);
  if (s.DisplayText.empty()) s.DisplayText = calcmod::NumberToText(s.DisplayValue);
  // The word was on the display line only long enough to be logged; the entry is now written back
  // over it.
  ShowDisplayField(c);
  return KeyResult::COMMON_END;
}

// Cycles through off, add, delete and delete all, leaving out modes that have nothing to work on.
// An empty array goes 0, -1, 0; a full one goes 0, 1, 2, 0.
KeyResult EditKey(Calculator& c) {
  CalcState& s = c.s;
  const int n = StatCount(s);
  switch (s.StatEditMode) {
    case 0:
      s.StatEditMode = n < STAT_MAX ? EDIT_ADD : EDIT_DELETE;
      break;
    case EDIT_ADD:
      s.StatEditMode = n > 0 ? EDIT_DELETE : 0;
      break;
    case EDIT_DELETE:
      s.StatEditMode = EDIT_DELETE_ALL;
      break;
    default:
      s.StatEditMode = 0;
      break;
  }
  if (s.StatEditMode == 0)
    ShowStatusLine(c);
  else
    ShowHeading(c, StatEditHeading(s.StatEditMode));
  return KeyResult::COMMON_END;
}

// Takes the entry as the number of items and opens the prompt for the second number, which
// CompleteCounting uses at the next operator key. While either prompt is open, both keys are
// ignored.
KeyResult CountingKey(Calculator& c, int16_t key) {
  CalcState& s = c.s;
  if (s.PermPrompt || s.CombPrompt) return KeyResult::DONE;
  c.LogStep();
  // The flag asks Evaluate to take AbsValue. If it is still set afterwards the value was not
  // taken, and the key stops without opening a prompt.
  s.SaveAbsFlag = true;
  if (!Evaluate(c) || s.SaveAbsFlag) {
    s.SaveAbsFlag = false;
    return KeyResult::DONE;
  }
  if (s.AbsValue == 0) s.AbsValue = std::fabs(s.DisplayValue);
  // Emptied so that the prompt starts with no typed digits; the number of items now lives in
  // AbsValue.
  s.DisplayText.clear();
  (key == PERM_KEY ? s.PermPrompt : s.CombPrompt) = true;
  ShowRight(c, key == PERM_KEY ? "Perm" : "Comb");
  ShowRight(c, std::string(ITEMS_PROMPT) + calcmod::NumberToTextNoBlank(s.AbsValue));
  c.LogStep();
  ShowPrompt(c, RATE_PROMPT, s.DisplayText.view());
  return KeyResult::COMMON_END;
}

KeyResult RandomKey(Calculator& c) {
  CalcState& s = c.s;
  s.FunctionCode = RANDOM_KEY;
  // Evaluated before the mode moves on, so a failure leaves the selected generator as it was.
  if (!Evaluate(c)) return KeyResult::DONE;
  s.FunctionCode = 0;
  s.RandomMode = static_cast<int16_t>((s.RandomMode + 1) % 4);
  ShowAndLog(c, RANDOM_MESSAGES[s.RandomMode]);
  if (s.RandomMode == 0) {
    ShowDisplayField(c);
  } else {
    // Mode 1 names the first parameter as a minimum, modes 2 and 3 as a mean. Its value is shown
    // and logged together with the prompt.
    const std::string_view prompt = s.RandomMode == 1 ? MIN_PROMPT : MEAN_PROMPT;
    ShowRight(c, std::string(prompt) + calcmod::NumberToTextNoBlank(s.RandomParamA));
    c.LogStep();
  }
  return KeyResult::COMMON_END;
}

// Perm or Comb being typed: the operator key completes it with the rate.
bool CompleteCounting(Calculator& c) {
  CalcState& s = c.s;
  // Remembered first, because the next line clears both prompts and with them the choice between
  // the two formulas.
  const bool perm = s.PermPrompt;
  s.PermPrompt = s.CombPrompt = false;
  s.PermRate = std::fabs(calcmod::TextToNumber(s.DisplayText.view()));
  s.WorkValue = perm ? calcmod::PermutationCount(s.AbsValue, s.PermRate)
                     : calcmod::CombinationCount(s.AbsValue, s.PermRate);
  // A negative or non-finite count is reported as an overflow. The step is logged before the error
  // line replaces what is on the display.
  if (s.WorkValue < 0 || !std::isfinite(s.WorkValue)) {
    c.LogStep();
    ShowErrorLine(c, std::string(s.ErrorWord.view()) + std::string(OVERFLOW_SUFFIX));
    return false;
  }
  TakeValue(s, s.WorkValue);
  return true;
}

// Runs a generator step and turns a run-time error into the error display, with FunctionCode
// cleared and the operator key stopped.
OperatorStep Draw(Calculator& c, OperatorStep (*draw)(Calculator&)) {
  try {
    return draw(c);
  } catch (const calcmod::RunTimeError& e) {
    MathErrorHandler(c, e.Number());
    c.s.FunctionCode = 0;
    return OperatorStep::DONE;
  }
}

// The selected generator before the operator key's other handling.
OperatorStep SelectedGenerator(Calculator& c) {
  CalcState& s = c.s;
  // The exponential generator needs one parameter, so it draws at once. RandomMode stays 2, and
  // the next operator key draws again.
  if (s.RandomMode == 2) {
    TakeValue(s, calcmod::ExponentialRandom(s.RandomParamA, Random(s)));
  } else if (s.RandomMode == 1 || s.RandomMode == 3) {
    // The other two need a second parameter. The mode moves into RandomPrompt and is cleared, so
    // the next operator key goes to PromptedGenerator instead of asking again.
    s.RandomPrompt = s.RandomMode;
    s.RandomMode = 0;
    s.DisplayText.clear();
    ShowPrompt(c, s.RandomPrompt == 1 ? MAX_PROMPT : SD_PROMPT, s.DisplayText.view());
    return OperatorStep::COMMON_END;
  }
  return OperatorStep::CONTINUE;
}

// The second parameter has been typed: draw between A and B, or around A.
OperatorStep PromptedGenerator(Calculator& c) {
  CalcState& s = c.s;
  // The negative code sets this request apart from the one RandomKey makes with the same key
  // number.
  s.FunctionCode = -RANDOM_KEY;
  if (!Evaluate(c)) return OperatorStep::DONE;
  TakeValue(s, s.RandomPrompt == 1
                   ? calcmod::RangedRandom(s.RandomParamA, s.RandomParamB, Random(s))
                   : calcmod::NormalRandom(s.RandomParamA, s.RandomParamB, Random(s)));
  s.FunctionCode = 0;
  return OperatorStep::CONTINUE;
}

}  // namespace

std::string_view StatEditHeading(int16_t mode) {
  switch (mode) {
    case EDIT_ADD:
      return "  Add Numbers to Stat Array  ";
    case EDIT_DELETE:
      return " Delete #'s from Stat Array  ";
    case EDIT_DELETE_ALL:
      return " Delete All from Stat Array  ";
    default:
      return {};
  }
}

KeyResult StatsKey(Calculator& c, int16_t key) {
  switch (key) {
    case FACTORIAL_KEY:
      return FactorialKey(c);
    case SUM_KEY:
      return SumKey(c);
    case EDIT_KEY:
      return EditKey(c);
    case PERM_KEY:
    case COMB_KEY:
      return CountingKey(c, key);
    case RANDOM_KEY:
      return RandomKey(c);
    default:
      // The means are found by position: key 56 takes row 0 and key 59 takes row 3, so the table
      // must keep the order of the key codes.
      if (key >= ARI_MEAN_KEY && key <= GEO_MEAN_KEY) return MeanKey(c, MEANS[key - ARI_MEAN_KEY]);
      return KeyResult::DONE;
  }
}

// The order matters: a selected generator comes first, then an armed sum, then the prompts, whose
// typed value may be that sum.
OperatorStep StatsBeforeOperator(Calculator& c, int16_t) {
  CalcState& s = c.s;
  if (s.RandomMode != 0) {
    const OperatorStep step = Draw(c, SelectedGenerator);
    if (step != OperatorStep::CONTINUE) return step;
  }
  if (s.SumMode != 0) {
    s.FunctionCode = s.SumMode == 1 ? SUM_KEY : -SUM_KEY;
    // Disarmed before the evaluation, so a sum that fails is not tried again at the next operator
    // key.
    s.SumMode = 0;
    if (!Evaluate(c)) return OperatorStep::DONE;
    s.Operand = s.DisplayValue = s.WorkValue;
    s.DisplayText = calcmod::NumberToText(s.WorkValue);
    s.TapeOperator = "=";
    ShowDisplayField(c);
    // With no generator prompt open the sum is the whole result and the key ends here. Otherwise
    // it goes on as the entry for the open prompt.
    if (s.RandomPrompt == 0) {
      c.LogStep();
      return OperatorStep::COMMON_END;
    }
  }
  if (s.RandomPrompt == 1 || s.RandomPrompt == 3) {
    const OperatorStep step = Draw(c, PromptedGenerator);
    if (step != OperatorStep::CONTINUE) return step;
  }
  if ((s.PermPrompt || s.CombPrompt) && !CompleteCounting(c)) return OperatorStep::DONE;
  return OperatorStep::CONTINUE;
}

// Appends the entry to the array. With 3 values stored, the new one goes to element 4, is logged
// as number 4, and element 0 becomes 4. Outside add mode, or with the array full, nothing changes.
void StatsStoreValue(Calculator& c) {
  CalcState& s = c.s;
  const int n = StatCount(s);
  if (s.StatEditMode != EDIT_ADD || n >= STAT_MAX) return;
  s.WorkValue = n + 1;
  s.TapeOperator = SigmaOperator(n + 1);
  if (s.ExponentEntry)
    s.DisplayText = calcmod::NumberToText(s.Operand);
  else if (s.DisplayText.empty())
    s.DisplayText = calcmod::NumberToText(s.DisplayValue);
  ShowDisplayField(c);
  c.LogStep();
  // The number is read back from the displayed text, so what is stored is the value as shown, not
  // a more precise one behind it.
  s.StatArray[n + 1] = calcmod::TextToNumber(s.DisplayText.view());
  s.StatArray[0] = n + 1;
  ShowRight(c, "");
  // Leaves an empty entry with value 0 and = as the pending operator, so the next number starts
  // afresh.
  s.DisplayText.clear();
  s.PendingOp = EQUALS_KEY;
  s.DisplayValue = 0;
}

// Delete mode removes only the last value, and the operator logged carries its number; an empty
// array gives false. Delete all zeroes the count along with the values and leaves the edit mode.
// In the other modes the array is untouched and the result is true.
bool StatsDeleteValues(Calculator& c) {
  CalcState& s = c.s;
  const int n = StatCount(s);
  if (s.StatEditMode == EDIT_DELETE) {
    if (n == 0) return false;
    s.TapeOperator = SigmaOperator(n);
    s.StatArray[n] = 0;
    s.StatArray[0] = n - 1;
    s.LastKeyCode = 0;
    // The key is turned into = for the steps that follow in the caller.
    s.KeyCode = EQUALS_KEY;
  } else if (s.StatEditMode == EDIT_DELETE_ALL) {
    std::fill(s.StatArray, s.StatArray + STAT_MAX + 1, 0.0);
    s.TapeOperator = SigmaOperator(0);
    s.LastKeyCode = CLEAR_KEY;
    s.StatEditMode = 0;
  }
  return true;
}

}  // namespace engine
