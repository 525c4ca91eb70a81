/*
 * Computes one step of the calculator and turns math errors into an error line. Callers prepare
 * the request in CalcState (FunctionCode, PendingOp, the operands and some one-shot flags) and
 * call Evaluate. It either shows the value, applies a function, reads the shown text back or
 * completes a pending operation, in that order of precedence. Results return through the same
 * record, as DisplayValue and DisplayText or as WorkValue and Accumulator. The calculations report
 * failures by throwing RunTimeError, which Evaluate catches and passes to MathErrorHandler.
 */
#include "engine/evaluate.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "calcmod/base_text.h"
#include "calcmod/checked_math.h"
#include "calcmod/counting.h"
#include "calcmod/fix_format.h"
#include "calcmod/math_error_text.h"
#include "calcmod/number_text.h"
#include "calcmod/round_to_decimals.h"
#include "calcmod/run_time_error.h"
#include "calcmod/scientific.h"
#include "calcmod/statistics.h"
#include "calcmod/text_to_number.h"
#include "engine/text_helpers.h"
#include "engine/window_fields.h"

namespace engine {

namespace {

using calcmod::RunTimeError;

// Decimals beyond this change no double.
constexpr int MAX_DECIMALS = 340;

// Radians are the fallback when neither DegMode nor GradMode is set; RadMode itself is not read.
calcmod::AngleUnit Unit(const CalcState& s) {
  if (s.DegMode) return calcmod::AngleUnit::DEGREES;
  if (s.GradMode) return calcmod::AngleUnit::GRADS;
  return calcmod::AngleUnit::RADIANS;
}

double TextValue(std::string_view text) {
  return calcmod::TextToNumber(text);
}

// "Take the value of the text": a non-blank entry replaces the value.
void TakeText(CalcState& s) {
  if (!TrimRight(s.DisplayText.view()).empty()) s.DisplayValue = TextValue(s.DisplayText.view());
}

void SetResult(CalcState& s, double x) {
  s.DisplayValue = calcmod::CheckedResult(x);
  s.DisplayText = calcmod::NumberToText(s.DisplayValue);
}

// The power of ten of an exponent part ("D+12", "D-3", "D+"), read from its
// digits and capped, so that no out-of-range value is ever converted.
int ExponentPower(std::string_view exponent) {
  std::size_t i = 1;
  bool negative = false;
  if (i < exponent.size() && (exponent[i] == '+' || exponent[i] == '-'))
    negative = exponent[i++] == '-';
  int power = 0;
  // Capping at each digit keeps the product small however many digits follow: "D+999" goes 9, 99,
  // 340.
  for (; i < exponent.size() && exponent[i] >= '0' && exponent[i] <= '9'; ++i)
    power = std::min(power * 10 + (exponent[i] - '0'), MAX_DECIMALS);
  return negative ? -power : power;
}

// The decimals a shown decimal text carries. An exponent moves the point, so
// that rounding to the count keeps the value shown.
int ShownDecimals(std::string_view text, int previous) {
  std::size_t point = text.find('.');
  // D and E are also hex digits, so this search suits decimal texts only; Reread calls it only
  // outside the base modes.
  std::size_t exponent = text.find_first_of("DdEe");
  if (exponent == std::string_view::npos) {
    if (point == std::string_view::npos) return previous;
    return static_cast<int>(text.size() - point - 1);
  }
  int mantissa = point == std::string_view::npos || point > exponent
                     ? 0
                     : static_cast<int>(exponent - point - 1);
  // "1.25D-3" has 2 mantissa decimals and gives 2 + 3 = 5, as in 0.00125; "1.5D+3" gives 1 - 3,
  // raised to 0.
  return std::clamp(mantissa - ExponentPower(text.substr(exponent)), 0, MAX_DECIMALS);
}

// Where the result lands depends on the function: most set DisplayValue and DisplayText through
// SetResult, while factorial, summation and standard deviation leave it in WorkValue.
void ApplyFunction(CalcState& s) {
  // A reference, so once TakeText has stored the entry, x is that entry.
  double& x = s.DisplayValue;
  switch (s.FunctionCode) {
    case SIN_KEY:
    case COS_KEY:
    case TAN_KEY: {
      int16_t code = s.FunctionCode;
      if (!s.ArcFlag && !s.HypFlag) TakeText(s);
      // The reporting code is stored before TrigGroup runs, so an error thrown there gets the
      // right message; `code` keeps the key for the calculation.
      s.FunctionCode = calcmod::TrigReportCode(code, s.ArcFlag, s.HypFlag, x, Unit(s));
      SetResult(s, calcmod::TrigGroup(code, x, s.ArcFlag, s.HypFlag, Unit(s)));
      break;
    }
    case POWER_KEY:
      TakeText(s);
      SetResult(s, calcmod::Power(x, TextValue(s.PowerText.view())));
      break;
    case ROOT_KEY:
      TakeText(s);
      SetResult(s, calcmod::Root(x, TextValue(s.RootText.view())));
      break;
    case RECIPROCAL_KEY:
      // While a power or root index is being typed, the reciprocal applies to that argument and
      // not to the value: a power of 4 becomes 0.25.
      if (s.PowerPrompt) {
        s.PowerText =
            calcmod::NumberToTextNoBlank(calcmod::Reciprocal(TextValue(s.PowerText.view())));
      } else if (s.RootPrompt != 0) {
        s.RootText =
            calcmod::NumberToTextNoBlank(calcmod::Reciprocal(TextValue(s.RootText.view())));
      } else {
        TakeText(s);
        SetResult(s, calcmod::Reciprocal(x));
      }
      break;
    case LOG10_KEY:
      TakeText(s);
      SetResult(s, calcmod::Log10(x));
      break;
    case LOGE_KEY:
      TakeText(s);
      SetResult(s, calcmod::LogE(x));
      break;
    case LOGN_KEY: {
      TakeText(s);
      double base = TextValue(s.LogBaseText.view());
      s.WorkValue = base;
      // Set before LogN is called, so an error it raises is reported as one of the base.
      if (base <= 0) s.FunctionCode = calcmod::LOGN_BASE_CODE;
      SetResult(s, calcmod::LogN(x, base));
      s.LogBaseText.clear();
      break;
    }
    case FACTORIAL_KEY: {
      double n = Trim(s.DisplayText.view()).empty() ? x : TextValue(s.DisplayText.view());
      s.WorkValue = calcmod::Factorial(n);
      break;
    }
    case SUM_KEY:
      s.WorkValue = calcmod::Summation(calcmod::StatValues(s.StatArray));
      break;
    case -SUM_KEY: {
      double mean = 0;
      s.WorkValue = calcmod::StandardDeviation(calcmod::StatValues(s.StatArray), mean);
      s.RandomParamA = mean;  // the normal generator's mean
      break;
    }
    case RANDOM_KEY:
    case -RANDOM_KEY: {
      // With nothing typed, the current value serves as the parameter.
      if (s.DisplayText.empty()) s.DisplayText = calcmod::NumberToText(x);
      double value = TextValue(s.DisplayText.view());
      (s.FunctionCode == RANDOM_KEY ? s.RandomParamA : s.RandomParamB) = value;
      break;
    }
    case BIN_KEY: {
      std::string text = s.DisplayText.str();
      calcmod::ConvertToBin(x, text);
      s.DisplayText = text;
      break;
    }
    case OCT_KEY:
    case HEX_KEY: {
      std::string text = s.DisplayText.str();
      if (s.FunctionCode == OCT_KEY)
        calcmod::ConvertToOct(x, text);
      else
        calcmod::ConvertToHex(x, text);
      if (x > BASE_MAX) throw RunTimeError(calcmod::ERR_OVERFLOW);
      s.DisplayText = text;
      break;
    }
    default:
      break;
  }
}

// The current value in the current base. In Hex and Oct a negative value is
// first raised by 65536 (-1 shows FFFF); one still negative shows as its
// 32-bit two's complement (-69999 shows FFFFEE91). Beyond the 32-bit range
// the digits raise an overflow.
void ShowInBase(CalcState& s) {
  if (s.HexMode || s.OctMode) {
    double value = calcmod::RaiseNegative(s.DisplayValue);
    if (value > BASE_MAX) throw RunTimeError(calcmod::ERR_OVERFLOW);
    // The raised value is kept, not just shown: after -1 in Hex, DisplayValue is 65535.
    s.DisplayValue = value;
    s.DisplayText = s.HexMode ? calcmod::HexText(value) : calcmod::OctText(value);
  } else if (s.BinMode) {
    s.DisplayText = calcmod::BinText(s.DisplayValue);
  } else {
    s.DisplayText = Trim(calcmod::NumberToText(s.DisplayValue));
  }
}

// Call it only in a base mode; with no mode set the text would be read as binary.
double BaseTextValue(const CalcState& s) {
  std::string text = s.DisplayText.str();
  if (s.HexMode) return calcmod::HexTextToValue(text);
  if (s.OctMode) return calcmod::OctTextToValue(text);
  return calcmod::BinTextToInt(text);
}

void Reread(CalcState& s) {
  s.RedisplayFlag = false;
  if (BaseMode(s)) {
    s.DisplayValue = BaseTextValue(s);
    s.WorkValue = s.DisplayValue;
    s.EntryDecimals = 0;
  } else {
    s.EntryDecimals = static_cast<int16_t>(ShownDecimals(s.DisplayText.view(), s.EntryDecimals));
    s.WorkValue = TextValue(s.DisplayText.view());
  }
  if (s.RoundEntryFlag) {
    // A fixed number of decimals overrides the counted one, except for a text with a D exponent,
    // whose small values could round away to 0.
    if (s.FixDigits != -1 && s.DisplayText.view().find('D') == std::string_view::npos)
      s.EntryDecimals = s.FixDigits;
    s.Accumulator = calcmod::RoundToDecimals(s.WorkValue, s.EntryDecimals);
    s.FunctionCode = 0;
  }
}

// Accumulator is the left operand and Operand the right one. Unless the function returns early,
// the result is shown and then read back into Accumulator.
void CompletePending(Calculator& c) {
  CalcState& s = c.s;
  switch (s.PendingOp) {
    // Without a left operand the operand starts the chain; a left operand of
    // 0 is a value like any other (0 - 5 is -5, 7 / 0 a division by zero).
    case DIVIDE_KEY:
    case TIMES_KEY:
      if (!s.LeftOperand) {
        s.Accumulator = s.Operand;
        return;
      }
      s.DisplayValue = s.PendingOp == DIVIDE_KEY
                           ? calcmod::CheckedDivide(s.Accumulator, s.Operand)
                           : calcmod::CheckedMultiply(s.Accumulator, s.Operand);
      break;
    case MINUS_KEY:
      s.DisplayValue =
          s.LeftOperand ? calcmod::CheckedSubtract(s.Accumulator, s.Operand) : s.Operand;
      break;
    case PLUS_KEY:
      // Needs no LeftOperand test as long as Accumulator is 0 when a chain starts.
      s.DisplayValue = calcmod::CheckedAdd(s.Accumulator, s.Operand);
      break;
    case EQUALS_KEY:
      // The value of the shown base text, read in its base.
      if (BaseMode(s)) {
        s.Accumulator = BaseTextValue(s);
        s.EntryDecimals = 0;
        s.DisplayValue = s.Accumulator;
      }
      break;
    default:
      break;
  }
  if (s.DisplayText.empty()) {
    ShowInBase(s);
    return;
  }
  // The order counts: the value becomes text, FormatFix may shorten it, and Reread stores what is
  // shown. If 2 / 3 is shown as .67 with FixDigits 2, the chain goes on with 0.67.
  s.RoundEntryFlag = true;
  ShowInBase(s);
  FormatFix(c);
  s.RedisplayFlag = true;
  Reread(s);
}

void Run(Calculator& c) {
  CalcState& s = c.s;
  if (s.ShowOnlyFlag) {
    ShowInBase(s);
    return;
  }
  // A DisplayValue of 0 counts as not yet set, so the text supplies it.
  if (s.DisplayValue == 0) s.DisplayValue = TextValue(s.DisplayText.view());
  // A function ends the run here, so SaveAbsFlag stays set for a later call.
  if (s.FunctionCode != 0) {
    ApplyFunction(s);
    return;
  }
  if (s.SaveAbsFlag) {
    s.AbsValue = std::fabs(TextValue(s.DisplayText.view()));
    s.SaveAbsFlag = false;
  }
  if (s.RedisplayFlag)
    Reread(s);
  else
    CompletePending(c);
}

}  // namespace

double ShownValue(const CalcState& s) {
  return BaseMode(s) ? BaseTextValue(s) : TextValue(s.DisplayText.view());
}

bool BaseMode(const CalcState& s) {
  return s.HexMode || s.OctMode || s.BinMode;
}

bool DateOrTimeMode(const CalcState& s) {
  return s.DateMode != 0 || s.TimeMode != 0;
}

int16_t BaseFunctionCode(const CalcState& s) {
  if (s.BinMode) return BIN_KEY;
  if (s.OctMode) return OCT_KEY;
  if (s.HexMode) return HEX_KEY;
  return 0;
}

bool Evaluate(Calculator& c) {
  bool ok = true;
  try {
    Run(c);
  } catch (const RunTimeError& e) {
    MathErrorHandler(c, e.Number());
    ok = false;
  }
  // Cleared after success and failure alike, so each request lasts for one call; FunctionCode is
  // not reset here.
  c.s.RedisplayFlag = c.s.RoundEntryFlag = c.s.ShowOnlyFlag = false;
  return ok;
}

void MathErrorHandler(Calculator& c, int16_t number) {
  CalcState& s = c.s;
  s.DisplayText.clear();
  std::string message =
      calcmod::MathErrorMessage(std::string(s.ErrorWord.view()), s.FunctionCode, number);
  // Codes without a suffix of their own report an overflow as an error.
  std::string bare =
      std::string(s.ErrorWord.view()) + calcmod::NumberToText(static_cast<double>(number));
  // Code 0 yields the general suffix; an equal one means this function has none of its own.
  // FunctionCode then becomes -1 even if it was 0.
  if (number == calcmod::ERR_OVERFLOW && calcmod::MathErrorSuffix(0, number, bare) ==
                                             calcmod::MathErrorSuffix(s.FunctionCode, number, bare))
    s.FunctionCode = -1;
  s.LogBaseText.clear();
  ShowErrorLine(c, message);
  // A code of 0 thus stays 0 after errors other than overflow.
  if (s.FunctionCode != 0) s.FunctionCode = -1;
}

void FormatFix(Calculator& c) {
  CalcState& s = c.s;
  calcmod::FixOutcome out =
      calcmod::FormatFixText(s.DisplayText.str(), s.DisplayValue, s.FixDigits, s.KeyCode);
  // Otherwise text, value and screen stay as they were.
  if (!out.shown) return;
  s.DisplayText = out.text;
  s.DisplayValue = out.value;
  ShowDisplayField(c);
}

}  // namespace engine
