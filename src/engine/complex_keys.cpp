// Complex mode: the one-argument complex functions, the power operator, the
// root keys and the chain of complex operations.

#include <string>

#include "calcmod/checked_math.h"
#include "calcmod/complex.h"
#include "calcmod/complex_text.h"
#include "calcmod/math_error_text.h"
#include "calcmod/number_text.h"
#include "calcmod/run_time_error.h"
#include "calcmod/text_to_number.h"
#include "engine/commands.h"
#include "engine/fixed_texts.h"
#include "engine/key_codes.h"
#include "engine/number_entry.h"
#include "engine/window_fields.h"

namespace engine {

namespace {

constexpr calcmod::Complex ZERO{0, 0};

// The line is the error word, the number and the suffix run together, so the suffixes in this file
// bring their own colon and blank.
void ShowComplexError(Calculator& c, int16_t number, std::string_view suffix) {
  ShowErrorLine(c, std::string(c.s.ErrorWord.view()) +
                       calcmod::NumberToText(static_cast<double>(number)) + std::string(suffix));
}

// Reads a complex text into `into`; an unreadable text shows its error line.
bool ReadComplex(Calculator& c, std::string_view text, calcmod::Complex& into) {
  // Nothing resets ComplexError beforehand, so the test below relies on this call setting it to 0
  // for a readable text. After a failure the callers return without using `into`.
  calcmod::TextToComplex(std::string(text), into, c.s.ComplexError);
  if (c.s.ComplexError == 0) return true;
  ShowInvalidNumber(c);
  return false;
}

// B takes the newest value and A the one before it, while C keeps its copy. The order matters:
// with B assigned first, A would receive C's value as well.
void ShiftOperands(CalcState& s) {
  s.ComplexA = s.ComplexB;
  s.ComplexB = s.ComplexC;
}

void ClearWorkRegisters(CalcState& s) {
  s.ComplexD = s.ComplexE = s.ComplexF = s.ComplexG = ZERO;
}

std::string_view OperatorSymbol(int16_t op) {
  switch (op) {
    case POWER_KEY:
      return "^";
    case DIVIDE_KEY:
      return DIVIDE_SYMBOL;
    case TIMES_KEY:
      return "x";
    case MINUS_KEY:
      return "-";
    case PLUS_KEY:
      return "+";
    default:
      return "";
  }
}

// `apply` takes the operand, the result and the error number, in that order; `errorSuffix` follows
// the number on the error line.
struct ComplexFunction {
  int16_t key;
  std::string_view name;
  std::string_view errorSuffix;
  void (*apply)(const calcmod::Complex&, calcmod::Complex&, int16_t&);
};

constexpr ComplexFunction COMPLEX_FUNCTIONS[] = {
    {EXP_KEY, "Complex Exp Function", ": Complex Exp", calcmod::ComplexExp},
    {LOGE_KEY, "Complex Log", ": Magnitude <> 0", calcmod::ComplexLog},
    {RECIPROCAL_KEY, "Complex Reciprocal",
     ": complex <> \xF1"
     "0\xF1"
     "0i",
     calcmod::ComplexReciprocal},
};

// Runs a complex operation; an overflow it raises becomes its error line.
template <typename Operation>
int16_t RunComplex(Operation operation) {
  // A failure arrives either as the number the operation stores here or as a thrown RunTimeError,
  // whose number replaces it. Callers test only for non-zero; other exception types pass through.
  int16_t error = 0;
  try {
    operation(error);
  } catch (const calcmod::RunTimeError& e) {
    error = e.Number();
  }
  return error;
}

}  // namespace

std::string_view ComplexOperatorSymbol(int16_t op) {
  return OperatorSymbol(op);
}

// Applies the function at once and leaves A, B and the pending operation alone, so it can be used
// in the middle of a chain. The result goes back to DisplayText, where the next operator key reads
// it as its operand.
KeyResult ComplexFunctionKey(Calculator& c, int16_t key) {
  CalcState& s = c.s;
  const ComplexFunction* f = nullptr;
  for (const ComplexFunction& entry : COMPLEX_FUNCTIONS)
    if (entry.key == key) f = &entry;
  if (f == nullptr) return KeyResult::DONE;
  c.LogStep();
  ShowRight(c, f->name);
  c.LogStep();
  s.ComplexD = s.ComplexG = ZERO;
  bool readable = ReadComplex(c, s.DisplayText.view(), s.ComplexD);
  // Emptied before the test, so a failed read leaves no old real part behind either.
  s.RealPartText.clear();
  if (!readable) return KeyResult::DONE;
  int16_t error = RunComplex([&](int16_t& e) { f->apply(s.ComplexD, s.ComplexC, e); });
  s.ComplexD = s.ComplexG = ZERO;
  if (error != 0) {
    ShowComplexError(c, error, f->errorSuffix);
    return KeyResult::DONE;
  }
  s.DisplayText = calcmod::ComplexToText(s.ComplexC);
  ShowDisplayField(c);
  return KeyResult::RESULT;
}

// The base goes through C into B, and DisplayText is emptied for the exponent. The next operator
// key reads the exponent and shifts, so 2 ^ 3 is computed with A = 2 and B = 3.
KeyResult ComplexPowerKey(Calculator& c, int16_t) {
  CalcState& s = c.s;
  bool readable = ReadComplex(c, s.DisplayText.view(), s.ComplexC);
  s.RealPartText.clear();
  if (!readable) return KeyResult::DONE;
  s.ComplexPendingOp = POWER_KEY;
  s.DisplayText.clear();
  ShowDisplayField(c);
  ShiftOperands(s);
  return KeyResult::COMMON_END;
}

KeyResult ComplexRootKey(Calculator& c, int16_t) {
  CalcState& s = c.s;
  // The first press asks for a real index (-1), the second for a complex one (1); further presses
  // alternate.
  s.RootPrompt = s.RootPrompt == -1 ? 1 : -1;
  // With a real index the radicand stays in DisplayText until the operator key reads it. With a
  // complex index that key reads RootText instead, so the radicand must be saved in B now.
  if (s.RootPrompt == 1) {
    bool readable = ReadComplex(c, s.DisplayText.view(), s.ComplexC);
    s.RealPartText.clear();
    if (!readable) {
      s.RootPrompt = 0;
      return KeyResult::DONE;
    }
    ShiftOperands(s);
  }
  s.RootText.clear();
  c.LogStep();
  ShowIndexPrompt(c);
  return KeyResult::COMMON_END;
}

// Runs the operation left pending by an earlier key, then leaves its own key pending. Operators
// therefore work from left to right without precedence: 2 + 3 x 4 = gives 20.
KeyResult ComplexOperatorKey(Calculator& c, int16_t key) {
  CalcState& s = c.s;
  std::string_view text = s.RootPrompt == 1 ? s.RootText.view() : s.DisplayText.view();
  bool readable = ReadComplex(c, text, s.ComplexC);
  s.RealPartText.clear();
  if (!readable) return KeyResult::DONE;
  if (s.RootPrompt == -1) {
    // Closed before the root is computed, so a failing root also ends the index entry.
    s.RootPrompt = 0;
    int16_t error = RunComplex([&](int16_t& e) {
      // Converting the index inside the operation lets a RunTimeError raised here end in the
      // root's error line.
      float index = calcmod::CheckedSingle(calcmod::TextToNumber(s.RootText.view()));
      calcmod::ComplexRoot(s.ComplexC, index, s.ComplexD, e);
    });
    if (error != 0) {
      ShowComplexError(c, error, ": r\xFB <> 0");
      return KeyResult::DONE;
    }
    s.ComplexC = s.ComplexD;
  }
  ShiftOperands(s);
  if (s.RootPrompt == 1) {
    s.RootPrompt = 0;
    int16_t error = RunComplex([&](int16_t& e) {
      calcmod::ComplexRootComplexIndex(s.ComplexA, s.ComplexB, s.ComplexC, e);
    });
    ClearWorkRegisters(s);
    if (error != 0) {
      ShowComplexError(c, error,
                       ": j\xFB <> \xF1"
                       "0\xF1"
                       "0");
      return KeyResult::DONE;
    }
  }
  // The tape names the operation that led to this operand, not the key just pressed.
  s.TapeOperator = s.ComplexEquals ? std::string_view("=") : OperatorSymbol(s.ComplexPendingOp);
  s.ComplexEquals = false;
  if (key == EQUALS_KEY) {
    // The pending code only stands in for = until the end of the function, where ComplexEquals
    // clears it. With nothing pending, C still holds the entry and = shows that.
    key = s.ComplexPendingOp;
    s.ComplexEquals = true;
  }
  c.LogStep();
  s.DisplayText.clear();
  if (s.ComplexPendingOp != 0) {
    std::string_view suffix;
    int16_t op = s.ComplexPendingOp;
    int16_t error = RunComplex([&](int16_t& e) {
      switch (op) {
        case POWER_KEY:
          calcmod::ComplexPower(s.ComplexA, s.ComplexB, s.ComplexC, e);
          break;
        case DIVIDE_KEY:
          calcmod::ComplexDivide(s.ComplexA, s.ComplexB, s.ComplexC, e);
          break;
        case TIMES_KEY:
          calcmod::ComplexMultiply(s.ComplexA, s.ComplexB, s.ComplexC, e);
          break;
        case MINUS_KEY:
          calcmod::ComplexSubtract(s.ComplexA, s.ComplexB, s.ComplexC);
          break;
        case PLUS_KEY:
          calcmod::ComplexAdd(s.ComplexA, s.ComplexB, s.ComplexC);
          break;
        default:
          break;
      }
    });
    if (op == POWER_KEY) s.ComplexD = s.ComplexE = s.ComplexF = ZERO;
    if (error != 0) {
      if (op == POWER_KEY)
        suffix =
            ": a.i <> \xF1"
            "0\xF1"
            "0";
      else if (op == DIVIDE_KEY)
        suffix = ": Complx Div";
      else if (op == TIMES_KEY)
        suffix = ": Complx Mul";
      else
        suffix = ":  OverFlow";
      ShowComplexError(c, error, suffix);
      return KeyResult::DONE;
    }
  }
  // Moves the result from C to B, so that the next operand's shift carries it to A as the left
  // operand.
  ShiftOperands(s);
  ClearWorkRegisters(s);
  s.ComplexPendingOp = key;
  if (s.ComplexEquals) {
    s.DisplayText = calcmod::ComplexToText(s.ComplexC);
    s.ComplexPendingOp = 0;
  }
  // The key has no common end, so it marks its own result.
  s.ResultShown = s.ComplexEquals;
  ShowDisplayField(c);
  return KeyResult::DONE;
}

}  // namespace engine
