// The operator keys and equals in the real modes: left to right, without
// precedence; every operator completes the pending one and takes its place.

#include "calcmod/round_to_decimals.h"
#include "engine/commands.h"
#include "engine/date_time_entry.h"
#include "engine/evaluate.h"
#include "engine/fixed_texts.h"
#include "engine/list_views.h"
#include "engine/number_entry.h"
#include "engine/stats_keys.h"
#include "engine/window_fields.h"

#include <string>

namespace engine {

namespace {
constexpr int16_t EQUALS = 40;
}

KeyResult OperatorKey(Calculator& c, int16_t key) {
  CalcState& s = c.s;
  KeyResult viewResult = KeyResult::DONE;
  if (ListViewOperator(c, key, viewResult)) return viewResult;
  if (DateOrTimeMode(s)) return DateTimeOperator(c, key);
  if (s.ComplexMode) return ComplexOperatorKey(c, key);
  switch (StatsBeforeOperator(c, key)) {
    case OperatorStep::COMMON_END:
      return KeyResult::COMMON_END;
    case OperatorStep::DONE:
      return KeyResult::DONE;
    case OperatorStep::CONTINUE:
      break;
  }

  if (s.FixPrompt) ShowPrompt(c, FIXED_PROMPT, std::to_string(s.FixDigits));
  ShowIndexPrompt(c);
  if (s.RandomMode == 0) c.LogStep();
  if (!s.FixPrompt) {
    if (!CompleteTypedArgument(c)) return KeyResult::DONE;
    s.FunctionCode = 0;
  } else if (key == EQUALS) {
    CompleteFix(c);
  }

  s.RedisplayFlag = true;
  if (!Evaluate(c)) return KeyResult::DONE;
  s.Operand =
      s.ExponentEntry ? s.WorkValue : calcmod::RoundToDecimals(s.WorkValue, s.EntryDecimals);
  s.ExponentEntry = false;

  if (key != EQUALS) {
    if (s.Operand == 0) s.Operand = s.Accumulator;
    s.DisplayValue = s.Operand;
  } else if (s.Accumulator == 0) {
    // No left operand: the entry stands alone and is only shown. Completing
    // the pending operation now would combine the entry with itself
    // (0 + 1 = would give 2).
    s.Accumulator = s.Operand;
    s.DisplayValue = s.Operand;
    s.PendingOp = EQUALS;
  }
  bool completed = s.Accumulator != 0 && s.Operand != 0 && s.DisplayValue != 0;
  if (completed && !Evaluate(c)) return KeyResult::DONE;
  // A chain starts with the entry. A completed operation whose result is 0
  // keeps it: the entry would bring back a value no longer shown.
  if (!completed && s.Accumulator == 0) s.Accumulator = s.Operand;
  if (key == EQUALS && s.StatEditMode == -1) StatsStoreValue(c);

  if (key != EQUALS) {
    s.PendingOp = key;
    s.DisplayText.clear();
  } else {
    s.PendingOp = EQUALS;
    s.RandomMode = 0;
    s.RandomPrompt = 0;
  }
  s.Operand = 0;
  if (key == s.LastKeyCode && s.PendingOp != EQUALS) c.LogStep();
  return KeyResult::COMMON_END;
}

}  // namespace engine
