// The Clear key: Clear Entry, and CLear all when pressed twice in a row.

#include "engine/commands.h"
#include "engine/evaluate.h"
#include "engine/fixed_texts.h"
#include "engine/key_codes.h"
#include "engine/stats_keys.h"
#include "engine/window_fields.h"

namespace engine {

namespace {

constexpr calcmod::Complex ZERO{0, 0};

// Ends the whole chain: value and complex registers, pending complex operation, prompts and
// parentheses. DateText, TimeText and MaskDigits are not touched here; ClearEntry resets those.
void ClearAll(Calculator& c) {
  CalcState& s = c.s;
  s.DisplayValue = s.Accumulator = s.Operand = s.WorkValue = 0;
  // The next operator key starts a new chain.
  s.LeftOperand = false;
  s.ComplexA = s.ComplexB = s.ComplexC = s.ComplexD = s.ComplexE = s.ComplexF = s.ComplexG = ZERO;
  s.ComplexPendingOp = 0;
  s.MessageText = "CLear all";
  s.TapeOperator.clear();
  s.DateOperand1.clear();
  s.DateOperand2.clear();
  s.YearsText.clear();
  s.MonthsText.clear();
  s.DaysText.clear();
  s.PermPrompt = s.CombPrompt = false;
  s.SumMode = s.RandomMode = s.RandomPrompt = 0;
  s.ParenDepth = 0;
  ClearParenStack(s);
  s.DateMathStep = 0;
  ShowStatusLine(c);
}

// Drops the operand being entered but keeps the chain. ComplexB and ComplexPendingOp stay, so
// after a complex 2 + 3 and one Clear, another right operand can still be typed for the 2.
void ClearEntry(CalcState& s) {
  s.MessageText = "Clear Entry";
  s.DisplayValue = 0;
  s.DateText = DATE_MASK;
  s.ComplexC = ZERO;
  s.MaskDigits = 0;
  s.DayDifference = 0;
  s.RealPartText.clear();
  s.ComplexEquals = false;
  s.TimeText = TIME_MASK;
  // One call gives up one part, days before months before years: with years and months filled and
  // days empty, only MonthsText is emptied.
  if (!s.DaysText.empty())
    s.DaysText.clear();
  else if (!s.MonthsText.empty())
    s.MonthsText.clear();
  else
    s.YearsText.clear();
}

}  // namespace

KeyResult ClearKey(Calculator& c, int16_t) {
  CalcState& s = c.s;
  if (s.ComplexMode) s.TapeOperator = ComplexOperatorSymbol(s.ComplexPendingOp);
  c.LogStep();
  // A false result leaves before anything below is cleared and before LastKeyCode is set.
  if ((s.StatEditMode == 1 || s.StatEditMode == 2) && !StatsDeleteValues(c)) return KeyResult::DONE;
  s.DisplayText.clear();
  ShowDisplayField(c);
  FormatFix(c);
  // LastKeyCode becomes CLEAR_KEY further down, so this comparison must come first; a directly
  // following Clear then finds equal codes and takes the ClearAll branch.
  if (s.KeyCode == s.LastKeyCode)
    ClearAll(c);
  else
    ClearEntry(s);
  s.PowerText.clear();
  s.PowerPrompt = false;
  s.RootPrompt = 0;
  s.RootText.clear();
  s.ArcFlag = s.HypFlag = false;
  s.LogBaseText.clear();
  s.LogBasePrompt = false;
  s.AbsValue = s.PermRate = 0;
  // The exponent being typed went with the entry.
  s.ExponentEntry = false;
  ShowRight(c, s.MessageText.view());
  c.LogStep();
  s.LastKeyCode = CLEAR_KEY;
  if (s.ComplexMode) {
    s.DisplayText.clear();
    ShowDisplayField(c);
  }
  return KeyResult::COMMON_END;
}

}  // namespace engine
