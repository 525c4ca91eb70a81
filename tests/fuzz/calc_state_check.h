#pragma once
// The calculator's state as it must always be: no infinity or NaN in its values,
// parenthesis depth and statistics count in range, unused statistics entries zero,
// and no text at its fixed capacity (where it would have been cut).
#include <cmath>
#include <string>

#include "engine/calc_state.h"
#include "fuzz/fuzz_check.h"

namespace fuzz {

template <std::size_t N>
void CheckText(const engine::FixedText<N>& text, const char* name) {
  FUZZ_CHECK_TEXT(text.size() < N, std::string(name) + " \"" + text.str() + "\"");
}

inline void CheckCalcState(const engine::CalcState& s) {
  using engine::PAREN_MAX;
  using engine::STAT_MAX;
  FUZZ_CHECK(s.ParenDepth >= 0 && s.ParenDepth <= PAREN_MAX);
  FUZZ_CHECK(s.StatArray[0] >= 0 && s.StatArray[0] <= STAT_MAX);
  for (double v : {s.DisplayValue, s.Accumulator, s.Operand, s.WorkValue, s.AbsValue, s.PermRate,
                   s.RandomParamA, s.RandomParamB, s.MemoryValue})
    FUZZ_CHECK(std::isfinite(v));
  for (int i = 0; i <= PAREN_MAX; ++i)
    FUZZ_CHECK(std::isfinite(s.ParenValue[i]) && std::isfinite(s.ParenOperand[i]));
  for (const calcmod::Complex& z :
       {s.ComplexA, s.ComplexB, s.ComplexC, s.ComplexD, s.ComplexE, s.ComplexF, s.ComplexG})
    FUZZ_CHECK(std::isfinite(z.re) && std::isfinite(z.im));
  for (int i = 1; i <= STAT_MAX; ++i) {
    FUZZ_CHECK(std::isfinite(s.StatArray[i]));
    if (i > s.StatArray[0]) FUZZ_CHECK(s.StatArray[i] == 0);
  }
#define TEXT(field) CheckText(s.field, #field)
  TEXT(DisplayText);
  TEXT(DisplayField);
  TEXT(MessageText);
  TEXT(TapeOperator);
  TEXT(PasteText);
  TEXT(RealPartText);
  TEXT(PowerText);
  TEXT(RootText);
  TEXT(LogBaseText);
  TEXT(MemoryText);
  TEXT(TableLine);
  TEXT(DateText);
  TEXT(TimeText);
  TEXT(DateOperand1);
  TEXT(DateOperand2);
  TEXT(YearsText);
  TEXT(MonthsText);
  TEXT(DaysText);
  TEXT(ErrorWord);
#undef TEXT
}

}  // namespace fuzz
