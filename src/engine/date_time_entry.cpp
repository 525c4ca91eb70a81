/*
 * Turns digit and operator keys into dates, times and amounts, and computes with them. A digit
 * goes either over the mask of the date or time being typed or, from DateMathStep 2 on, into one
 * of three amounts. An operator key then stores the typed item: Diff keeps two operands and takes
 * their difference, Math keeps a base and adds signed amounts to it. The progress lives in
 * CalcState, in MaskDigits, DateMathStep and the operand texts, which date and time modes share,
 * so a mode key resets what its mode uses before typing starts.
 */
#include "engine/date_time_entry.h"

#include <string>
#include <utility>

#include "calcmod/checked_math.h"
#include "calcmod/date_arithmetic.h"
#include "calcmod/number_text.h"
#include "calcmod/run_time_error.h"
#include "calcmod/text_to_number.h"
#include "calcmod/time_arithmetic.h"
#include "engine/evaluate.h"
#include "engine/fixed_texts.h"
#include "engine/key_codes.h"
#include "engine/number_entry.h"
#include "engine/window_fields.h"

namespace engine {

namespace {

constexpr int16_t DIFF = 1;
constexpr int16_t MATH = 2;
// DateMathStep counts the way through DateMath and TimeMath: 0 while the base is typed, 1 once its
// mask is full, 2 to 4 while the three amounts are typed. At 4 the next operator key computes.
constexpr int16_t READY_STEP = 4;
constexpr std::string_view INVALID_DATE = ":  Invalid Date";

// One amount of DateMath or TimeMath: its text, sign flag, prompts and length.
struct Amount {
  // Pointers to members, so that one table row serves both modes: YearsText holds years in
  // DateMath and hours in TimeMath.
  ShortText CalcState::*text;
  bool CalcState::*negative;
  std::string_view datePrompt, timePrompt;
  std::size_t maxDigits;
};

// Indexed by DateMathStep - 2: years / hours, months / minutes, days / seconds.
const Amount AMOUNTS[] = {
    {&CalcState::YearsText, &CalcState::YearsNegative, YEARS_PROMPT, HOURS_PROMPT, 4},
    {&CalcState::MonthsText, &CalcState::MonthsNegative, MONTHS_PROMPT, MINUTES_PROMPT, 6},
    {&CalcState::DaysText, &CalcState::DaysNegative, DAYS_PROMPT, SECONDS_PROMPT, 7},
};

// The item the current mode types over its mask.
struct Entry {
  CalcState& s;
  bool date;

  explicit Entry(CalcState& state) : s(state), date(state.DateMode != 0) {}
  int16_t mode() const { return date ? s.DateMode : s.TimeMode; }
  bool math() const { return mode() == MATH; }
  // Hands out the stored text itself, so that assigning to typed() changes CalcState.
  ShortText& typed() const { return date ? s.DateText : s.TimeText; }
  std::string_view mask() const { return date ? DATE_MASK : TIME_MASK; }
  bool bare(const FieldText& text) const { return text.empty() || text.view() == mask(); }
  bool bare(const ShortText& text) const { return text.empty() || text.view() == mask(); }
  std::string_view prompt(const Amount& a) const { return date ? a.datePrompt : a.timePrompt; }
};

void ShowInvalidDate(Calculator& c) {
  ShowErrorLine(c, std::string(c.s.ErrorWord.view()) + std::string(INVALID_DATE));
}

bool IsSeparator(char c) {
  return c == '/' || c == ':';
}

// The sign comes from the operator key pressed before the amount, as the digits carry none: - and
// then 15 give -15.
double AmountValue(const CalcState& s, const Amount& a) {
  const double value = calcmod::TextToNumber((s.*a.text).view());
  return s.*a.negative ? -value : value;
}

void ShowAmountPrompt(Calculator& c, const Entry& e, int16_t step) {
  const Amount& a = AMOUNTS[step - 2];
  ShowPrompt(c, e.prompt(a), (c.s.*a.text).view());
}

// The typed date must be a real one; otherwise the entry starts again.
bool CheckDate(Calculator& c) {
  CalcState& s = c.s;
  if (calcmod::IsValidDate(s.DateText.view())) return true;
  s.DateText = DATE_MASK;
  s.MaskDigits = 0;
  s.DateMathStep = 0;
  c.LogStep();
  ShowInvalidDate(c);
  return false;
}

// DateMath / TimeMath at steps 1 to 3: the next amount is asked for.
KeyResult NextAmount(Calculator& c, const Entry& e, int16_t key) {
  CalcState& s = c.s;
  const int16_t step = s.DateMathStep;
  // The base was already logged by DateTimeOperator, so step 1 just stores it.
  if (step == 1) {
    s.DateOperand1 = e.typed().view();
  } else {
    // The amount just typed is what the logger records.
    ShowRight(c, (s.*AMOUNTS[step - 2].text).view());
    c.LogStep();
  }
  // The key gives the sign of the amount to come, not of the one just typed. At step 2 a - closes
  // the years and makes AMOUNTS[1], the months, negative; step 3 then asks for them.
  s.*AMOUNTS[step - 1].negative = key == MINUS_KEY;
  s.DateMathStep = static_cast<int16_t>(step + 1);
  ShowAmountPrompt(c, e, s.DateMathStep);
  s.TapeOperator = key == MINUS_KEY ? "-" : "+";
  return KeyResult::COMMON_END;
}

// DateDiff / TimeDiff: the typed item becomes the first operand, else the second.
void TakeOperand(const Entry& e) {
  CalcState& s = e.s;
  (e.bare(s.DateOperand1) ? s.DateOperand1 : s.DateOperand2) = e.typed().view();
}

KeyResult NextOperand(Calculator& c, const Entry& e) {
  CalcState& s = c.s;
  c.LogStep();
  TakeOperand(e);
  e.typed() = e.mask();
  if (e.date) s.DayDifference = 0;
  s.MaskDigits = 0;
  ShowRight(c, e.mask());
  return KeyResult::DONE;
}

// Cuts the text at fixed places and so needs a full mm/dd/yyyy: 07/04/2021 gives month 7, day 4
// and year 2021. Day and year go into the result as text, so the day keeps its zero.
std::string LongDate(const std::string& date) {
  const int16_t month = calcmod::RoundToInt16(calcmod::TextToNumber(date.substr(0, 2)));
  const int16_t day = calcmod::RoundToInt16(calcmod::TextToNumber(date.substr(3, 2)));
  const int16_t year = calcmod::RoundToInt16(calcmod::TextToNumber(date.substr(6)));
  return calcmod::WeekdayName(calcmod::DayOfWeek(month, day, year)) + ". " +
         calcmod::MonthName(month) + " " + date.substr(3, 2) + ", " + date.substr(6);
}

// The = key of DateMath / TimeMath once all three amounts are in.
KeyResult ComputeMath(Calculator& c, const Entry& e) {
  CalcState& s = c.s;
  const std::string_view op = s.TapeOperator.view();
  if (op != "+" && op != "-" && op != "<+>" && op != "<->") return KeyResult::DONE;
  ShowRight(c, s.DaysText.view());
  c.LogStep();
  const std::string base = s.DateOperand1.str();
  std::string result;
  if (e.date) {
    try {
      const int32_t days = calcmod::RoundToInt32(AmountValue(s, AMOUNTS[2]));
      const int32_t months = calcmod::RoundToInt32(AmountValue(s, AMOUNTS[1]));
      const int32_t years = calcmod::RoundToInt32(AmountValue(s, AMOUNTS[0]));
      // Days are added first, then months, then years, the reverse of the typing order, and the
      // order matters: 01/31/2021 plus 1 month and 1 day goes over 02/01 to 03/01/2021, where
      // months first would meet 02/31.
      result = calcmod::AddYears(calcmod::AddMonths(calcmod::AddDays(base, days), months), years);
    } catch (const calcmod::RunTimeError&) {
      result.clear();  // beyond the calendar: not a date either
    }
    if (!calcmod::IsValidDate(result)) {
      ShowInvalidDate(c);
      return KeyResult::DONE;
    }
    s.TapeOperator = "=";
    ShowRight(c, LongDate(result));
    c.LogStep();
  } else {
    const int32_t seconds = calcmod::RoundToInt32(AmountValue(s, AMOUNTS[2]));
    const float minutes = calcmod::CheckedSingle(AmountValue(s, AMOUNTS[1]));
    const float hours = calcmod::CheckedSingle(AmountValue(s, AMOUNTS[0]));
    result =
        calcmod::AddHours(calcmod::AddMinutes(calcmod::AddSeconds(base, seconds), minutes), hours);
  }
  s.DateOperand1 = result;
  ShowRight(c, result);
  s.DateMathStep = 0;
  s.MaskDigits = 0;
  s.DateOperand1.clear();
  s.DateText.clear();
  s.YearsText.clear();
  s.MonthsText.clear();
  s.DaysText.clear();
  c.LogStep();
  s.TapeOperator = "";
  return KeyResult::DONE;
}

KeyResult ComputeDiff(Calculator& c, const Entry& e) {
  CalcState& s = c.s;
  TakeOperand(e);
  ShowRight(c, e.typed().view());
  c.LogStep();
  if (e.date) {
    const int32_t d = calcmod::DateDifference(s.DateOperand1.view(), s.DateOperand2.view());
    // Both dates are valid, so the difference is far inside 32 bits.
    s.DayDifference = d < 0 ? -d : d;
    const std::string about = calcmod::DateDiffBreakdown(s.DayDifference);
    if (!about.empty()) {
      s.TapeOperator = ABOUT_SYMBOL;
      ShowRight(c, about);
      c.LogStep();
    }
    s.DateText = DATE_MASK;
    ShowRight(c, calcmod::NumberToText(static_cast<double>(s.DayDifference)));
  } else {
    const auto hour = [](const FieldText& t) {
      return calcmod::TextToNumber(t.view().substr(0, 2));
    };
    // The time with the later hour goes second: 14:00:00 and 09:30:00 change places. The hours,
    // the first two characters, alone decide.
    if (hour(s.DateOperand1) > hour(s.DateOperand2)) std::swap(s.DateOperand1, s.DateOperand2);
    ShowRight(c, calcmod::TimeDifference(s.DateOperand1.view(), s.DateOperand2.view()));
    s.TimeText = TIME_MASK;
  }
  s.TapeOperator = "=";
  s.MaskDigits = 0;
  // Empty operands let TakeOperand put the next typed item into DateOperand1 again.
  s.DateOperand1.clear();
  s.DateOperand2.clear();
  c.LogStep();
  return KeyResult::DONE;
}

}  // namespace

KeyResult DateTimeModeKey(Calculator& c, int16_t key) {
  CalcState& s = c.s;
  const bool date = key == DATE_KEY;
  int16_t& mode = date ? s.DateMode : s.TimeMode;
  // The -1 is no mode of its own: the code below replaces it with DIFF, so the first press gives
  // Diff. Further presses alternate between Math and Diff.
  if (mode == 0) {
    ResetModes(s);
    mode = -1;
    SetFixDigits(c, 0);
  }
  if (mode == DIFF) {
    mode = MATH;
    s.DateMathStep = 0;
    s.YearsText.clear();
    s.MonthsText.clear();
    s.DaysText.clear();
  } else {
    mode = DIFF;
  }
  // Typing starts again at the first position, over a fresh mask, so that no
  // digit of an earlier entry survives unseen; an operand kept from the mode
  // before (a time, or the base of DateMath) would be taken as the first one.
  s.MaskDigits = 0;
  (date ? s.DateText : s.TimeText) = date ? DATE_MASK : TIME_MASK;
  s.DateOperand1.clear();
  s.DateOperand2.clear();
  s.TapeOperator = "";
  ShowStatusLine(c);
  static constexpr std::string_view NAMES[2][2] = {{"TimeDiff", "TimeMath"},
                                                   {"DateDiff", "DateMath"}};
  ShowRight(c, NAMES[date][mode - 1]);
  c.LogStep();
  ShowRight(c, date ? DATE_MASK : TIME_MASK);
  return KeyResult::DONE;
}

KeyResult DateTimeDigit(Calculator& c, char digit) {
  CalcState& s = c.s;
  const Entry e(s);
  if (e.math() && s.DateMathStep >= 2 && s.DateMathStep <= READY_STEP) {
    const Amount& a = AMOUNTS[s.DateMathStep - 2];
    ShortText& text = s.*a.text;
    // Digits beyond maxDigits are dropped: a fifth digit of the years leaves the text as it was.
    if (text.size() < a.maxDigits) text.append(digit);
    ShowAmountPrompt(c, e, s.DateMathStep);
    return KeyResult::COMMON_END;
  }
  const auto last = static_cast<int16_t>(e.mask().size());
  if (s.MaskDigits >= last) return KeyResult::DONE;
  ShortText& typed = e.typed();
  if (e.bare(typed)) {
    typed = e.mask();
    s.MaskDigits = 0;
  }
  ++s.MaskDigits;
  // MaskDigits counts positions, separators included. For the third digit of a date it goes from 2
  // to 3, meets the / there and goes on to 4, so the digit lands at index 3, the first d.
  if (IsSeparator(e.mask()[s.MaskDigits - 1])) ++s.MaskDigits;
  typed.set(static_cast<std::size_t>(s.MaskDigits - 1), digit);
  // A full base moves Math to step 1; from there + and - ask for the amounts.
  if (e.math() && s.MaskDigits == last) s.DateMathStep = 1;
  ShowRight(c, typed.view());
  return KeyResult::COMMON_END;
}

KeyResult DateTimeOperator(Calculator& c, int16_t key) {
  CalcState& s = c.s;
  const Entry e(s);
  if (key != PLUS_KEY && key != MINUS_KEY && key != EQUALS_KEY) return KeyResult::DONE;
  // A difference needs a first operand, so = does nothing before + or - has stored one.
  if (!e.math() && key == EQUALS_KEY && e.bare(s.DateOperand1) &&
      (s.DateOperand2.empty() || s.DateOperand2.view() == e.typed().view()))
    return KeyResult::DONE;
  if (e.math() && s.DateMathStep == 1) c.LogStep();
  // In Diff the typed date is checked at the operator key, in Math just when the base is complete,
  // since the later steps type amounts.
  if (e.date && (!e.math() || s.DateMathStep == 1) && !CheckDate(c)) return KeyResult::DONE;
  // While the third amount is typed no further one can follow, so + and - compute too.
  if (s.DateMathStep == READY_STEP && e.math()) key = EQUALS_KEY;

  if (key != EQUALS_KEY) {
    if (!e.math()) return NextOperand(c, e);
    // The base is still incomplete: nothing changes but the operator.
    if (s.DateMathStep == 0) {
      ShowRight(c, e.bare(e.typed()) ? e.mask() : e.typed().view());
      s.TapeOperator = key == MINUS_KEY ? "-" : "+";
      return KeyResult::COMMON_END;
    }
    return NextAmount(c, e, key);
  }
  if (e.math()) return s.DateMathStep == READY_STEP ? ComputeMath(c, e) : KeyResult::DONE;
  return ComputeDiff(c, e);
}

}  // namespace engine
