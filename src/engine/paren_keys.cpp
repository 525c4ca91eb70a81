// Parentheses: up to eight levels, each saving the value and the operator
// that stood before it. Every entry is read in the base of the mode.

#include "engine/commands.h"
#include "engine/evaluate.h"
#include "engine/key_codes.h"
#include "engine/text_helpers.h"
#include "engine/window_fields.h"

namespace engine {

namespace {

bool ParenthesesAllowed(const CalcState& s) {
  return !s.ComplexMode && s.DateMode == 0 && s.TimeMode == 0 && s.StatEditMode == 0;
}

}  // namespace

KeyResult OpenParenKey(Calculator& c, int16_t) {
  CalcState& s = c.s;
  if (!ParenthesesAllowed(s) || s.ParenDepth >= PAREN_MAX) return KeyResult::DONE;
  if (s.DisplayValue == 0) {
    s.DisplayValue = ShownValue(s);
    c.LogStep();
  }
  const bool entered = !Trim(s.DisplayText.view()).empty();
  const bool outerLeft = s.LeftOperand;
  ++s.ParenDepth;
  s.ParenValue[s.ParenDepth] = s.DisplayValue;
  s.Accumulator = ShownValue(s);
  s.LeftOperand = entered;
  if (!Evaluate(c)) return KeyResult::DONE;
  // An operator before ( with no left operand has nothing to apply to: the
  // value of the parentheses then stands alone.
  s.ParenOp[s.ParenDepth] = IsOperatorKey(s.LastKeyCode) && !outerLeft ? EQUALS_KEY : s.LastKeyCode;
  ShowRight(c, "(");
  c.LogStep();
  ShowStatusLine(c);
  FormatFix(c);
  // The chain inside starts without a value; the 0 shown is no entry.
  s.LeftOperand = false;
  if (!entered) s.DisplayText.clear();
  return KeyResult::COMMON_END;
}

KeyResult CloseParenKey(Calculator& c, int16_t) {
  CalcState& s = c.s;
  if (!ParenthesesAllowed(s) || s.ParenDepth <= 0) return KeyResult::DONE;
  c.LogStep();
  if (s.LogBasePrompt || s.PowerPrompt || s.RootPrompt != 0) {
    if (!CompleteTypedArgument(c)) return KeyResult::DONE;
    s.FunctionCode = 0;
    s.Operand = s.DisplayValue;
    s.ShowOnlyFlag = true;
    if (!Evaluate(c)) return KeyResult::DONE;
  }
  s.Operand = ShownValue(s);
  if (!s.LeftOperand) {
    // No operator inside: the parentheses hold a single value, the entry.
    // The operator before ( has no left operand in here and is not applied.
    s.PendingOp = EQUALS_KEY;
    s.DisplayValue = s.Operand;
  }
  if (!Evaluate(c)) return KeyResult::DONE;

  int depth = s.ParenDepth;
  s.Accumulator = s.ParenValue[depth];
  s.Operand = s.DisplayValue;
  s.ParenOperand[depth] = s.Operand;
  s.PendingOp = s.ParenOp[depth];
  // The value saved at ( is the left operand of the operator before it.
  s.LeftOperand = true;
  if (!Evaluate(c)) return KeyResult::DONE;

  ShowRight(c, ")");
  s.TapeOperator.clear();
  c.LogStep();
  s.TapeOperator = "=";
  FormatFix(c);

  --s.ParenDepth;
  ShowStatusLine(c);
  s.Operand = 0;
  s.PendingOp = EQUALS_KEY;
  s.RedisplayFlag = true;
  if (!Evaluate(c) || !Evaluate(c)) return KeyResult::DONE;
  if (s.ParenDepth == 0) ClearParenStack(s);
  return KeyResult::COMMON_END;
}

void ClearParenStack(CalcState& s) {
  for (int i = 0; i <= PAREN_MAX; ++i) {
    s.ParenValue[i] = s.ParenOperand[i] = 0;
    s.ParenOp[i] = 0;
  }
}

}  // namespace engine
