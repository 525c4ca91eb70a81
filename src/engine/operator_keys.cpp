// The operator keys and equals in the real modes: left to right, without
// precedence; every operator completes the pending one and takes its place.

#include "calcmod/round_to_decimals.h"
#include "engine/commands.h"
#include "engine/date_time_entry.h"
#include "engine/evaluate.h"
#include "engine/fixed_texts.h"
#include "engine/key_codes.h"
#include "engine/list_views.h"
#include "engine/number_entry.h"
#include "engine/stats_keys.h"
#include "engine/text_helpers.h"
#include "engine/window_fields.h"

#include <string>

namespace engine {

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
  } else if (key == EQUALS_KEY) {
    CompleteFix(c);
  }

  // An operand is missing only when nothing was entered since the operator; a
  // typed, recalled or computed 0 is a value like any other. A 0 that Rcl or
  // Exc has just put on the display had its text emptied: it is the entry.
  if ((s.LastKeyCode == RCL_KEY || s.LastKeyCode == EXC_KEY) && s.MemoryUsed &&
      Trim(s.DisplayText.view()).empty())
    s.DisplayText = "0";
  const bool entered = !Trim(s.DisplayText.view()).empty();
  const bool left = s.LeftOperand;
  s.RedisplayFlag = true;
  if (!Evaluate(c)) return KeyResult::DONE;
  s.Operand =
      s.ExponentEntry ? s.WorkValue : calcmod::RoundToDecimals(s.WorkValue, s.EntryDecimals);
  s.ExponentEntry = false;

  if (key != EQUALS_KEY) {
    // Without an entry the operator repeats the accumulator.
    if (!entered) s.Operand = s.Accumulator;
    s.DisplayValue = s.Operand;
  } else if (!left || s.PendingOp == EQUALS_KEY) {
    // No left operand, or no operation pending (an entry after a result): the
    // entry stands alone and is only shown. Completing the pending operation
    // now would combine the entry with itself (0 + 1 = would give 2).
    s.Accumulator = s.Operand;
    s.DisplayValue = s.Operand;
    s.PendingOp = EQUALS_KEY;
  }
  // An operator key completes whenever there is a left operand (its own
  // operand is the entry or the repeated accumulator); = needs an entry.
  const bool completed = key == EQUALS_KEY ? entered : left;
  if (completed && !Evaluate(c)) return KeyResult::DONE;
  // A chain starts with the entry.
  if (!completed && !left) s.Accumulator = s.Operand;
  s.LeftOperand = left || entered;
  if (key == EQUALS_KEY && s.StatEditMode == -1) StatsStoreValue(c);

  if (key != EQUALS_KEY) {
    s.PendingOp = key;
    s.DisplayText.clear();
  } else {
    s.PendingOp = EQUALS_KEY;
    s.RandomMode = 0;
    s.RandomPrompt = 0;
  }
  s.Operand = 0;
  if (key == s.LastKeyCode && s.PendingOp != EQUALS_KEY) c.LogStep();
  return key == EQUALS_KEY ? KeyResult::RESULT : KeyResult::COMMON_END;
}

}  // namespace engine
