/*
 * Turns one key press into a command call and settles what the state carries over to the next key.
 * HandleKey takes Backspace first, then finds the key code from the cursor, deals with leave,
 * remove and paste itself and sends other codes through a table of function pointers indexed by
 * code. The small adapters give commands with different parameters the one signature the table
 * needs. The KeyResult a command returns decides whether the common end runs, and a run-time error
 * thrown by a command becomes an error line here.
 */
#include "engine/handle_key.h"

#include <array>
#include <string>

#include "calcmod/math_error_text.h"
#include "calcmod/run_time_error.h"
#include "engine/commands.h"
#include "engine/date_time_entry.h"
#include "engine/evaluate.h"
#include "engine/fixed_texts.h"
#include "engine/key_codes.h"
#include "engine/list_views.h"
#include "engine/number_entry.h"
#include "engine/stats_keys.h"
#include "engine/window_fields.h"

namespace engine {

namespace {

// Codes run from 1 to 72, so 73 slots let a code be the index itself; slot 0 is spare.
constexpr int KEY_COUNT = LAST_KEY + 1;

// Fills the slots no range covers, so the table holds no null pointer. DONE makes such a key leave
// LastKeyCode and ResultShown alone.
KeyResult Nothing(Calculator&, int16_t) {
  return KeyResult::DONE;
}

// The digit or letter a digit key enters.
char KeyDigit(int16_t key) {
  // The codes follow the keypad layout (7 is 27, 4 is 32, 1 is 37), so no single offset turns a
  // code into its character.
  switch (key) {
    case DIGIT_7_KEY:
      return '7';
    case DIGIT_8_KEY:
      return '8';
    case DIGIT_9_KEY:
      return '9';
    case DIGIT_4_KEY:
      return '4';
    case DIGIT_5_KEY:
      return '5';
    case DIGIT_6_KEY:
      return '6';
    case DIGIT_1_KEY:
      return '1';
    case DIGIT_2_KEY:
      return '2';
    case DIGIT_3_KEY:
      return '3';
    case DIGIT_0_KEY:
      return '0';
    case HEX_D_KEY:
      return 'D';
    case HEX_E_KEY:
      return 'E';
    case HEX_F_KEY:
      return 'F';
    case HEX_A_KEY:
      return 'A';
    case HEX_B_KEY:
      return 'B';
    default:
      // Meant for HEX_C_KEY; a wrong code passed in would also read as C, so the table must route
      // only digit and hex keys here.
      return 'C';
  }
}

KeyResult Digit(Calculator& c, int16_t key) {
  return DigitKey(c, KeyDigit(key));
}

// In complex mode the letters are not digits: B and E take on other jobs and the remaining four do
// nothing.
KeyResult HexDigit(Calculator& c, int16_t key) {
  if (c.s.ComplexMode) {
    if (key == HEX_B_KEY) return ImaginaryKey(c);
    if (key == HEX_E_KEY) return ComplexExponentKey(c);
    return KeyResult::DONE;
  }
  return HexDigitKey(c, KeyDigit(key));
}

KeyResult Exponent(Calculator& c, int16_t key) {
  return c.s.ComplexMode ? ComplexFunctionKey(c, key) : ExponentKey(c);
}

KeyResult Point(Calculator& c, int16_t) {
  return PointKey(c);
}
KeyResult Pi(Calculator& c, int16_t) {
  return PiKey(c);
}
KeyResult ChangeSign(Calculator& c, int16_t) {
  return ChangeSignKey(c);
}
KeyResult History(Calculator& c, int16_t) {
  return HistoryViewKey(c);
}
KeyResult Table(Calculator& c, int16_t) {
  return TableListKey(c);
}
KeyResult DateTime(Calculator& c, int16_t key) {
  return DateTimeModeKey(c, key);
}
KeyResult Stats(Calculator& c, int16_t key) {
  return c.s.StatsMode ? StatsKey(c, key) : KeyResult::DONE;
}

// Both ends are included, and a single key repeats its code. A range relies on its codes being
// consecutive: 50 to 59 all go to Stats, so a code renumbered into that span would get Stats too.
struct CommandRange {
  int16_t first, last;
  Command command;
};

// The command of every key code; codes not listed do nothing. Leave, remove
// and paste leave the calculator and are handled before the table.
constexpr CommandRange COMMAND_TABLE[] = {
    {ARC_KEY, ARC_KEY, PrefixKey},
    {EXC_KEY, EXC_KEY, ExchangeKey},
    {RCL_KEY, RCL_KEY, RecallKey},
    {STO_KEY, STO_KEY, StoreKey},
    {CLEAR_KEY, CLEAR_KEY, ClearKey},
    {HYP_KEY, HYP_KEY, PrefixKey},
    {SIN_KEY, TAN_KEY, TrigKey},
    {POWER_KEY, POWER_KEY, PowerKey},
    {EXP_KEY, EXP_KEY, Exponent},
    {OPEN_PAREN_KEY, OPEN_PAREN_KEY, OpenParenKey},
    {CLOSE_PAREN_KEY, CLOSE_PAREN_KEY, CloseParenKey},
    {ROOT_KEY, ROOT_KEY, RootKey},
    {HEX_D_KEY, HEX_F_KEY, HexDigit},
    {DIVIDE_KEY, DIVIDE_KEY, OperatorKey},
    {RECIPROCAL_KEY, RECIPROCAL_KEY, ReciprocalKey},
    {HEX_A_KEY, HEX_C_KEY, HexDigit},
    {TIMES_KEY, TIMES_KEY, OperatorKey},
    {LOG10_KEY, LOG10_KEY, LogKey},
    {DIGIT_7_KEY, DIGIT_9_KEY, Digit},
    {MINUS_KEY, MINUS_KEY, OperatorKey},
    {LOGE_KEY, LOGE_KEY, LogKey},
    {DIGIT_4_KEY, DIGIT_6_KEY, Digit},
    {PLUS_KEY, PLUS_KEY, OperatorKey},
    {LOGN_KEY, LOGN_KEY, LogNKey},
    {DIGIT_1_KEY, DIGIT_3_KEY, Digit},
    {EQUALS_KEY, EQUALS_KEY, OperatorKey},
    {PI_KEY, PI_KEY, Pi},
    {DIGIT_0_KEY, DIGIT_0_KEY, Digit},
    {POINT_KEY, POINT_KEY, Point},
    {SIGN_KEY, SIGN_KEY, ChangeSign},
    {HISTORY_KEY, HISTORY_KEY, History},
    {LPT_KEY, FILE_KEY, LogSwitchKey},
    {TABLE_KEY, TABLE_KEY, Table},
    {FACTORIAL_KEY, GEO_MEAN_KEY, Stats},
    {TO_DEG_KEY, TO_GRAD_KEY, AngleKey},
    {FLOAT_KEY, FLOAT_KEY, DecimalKey},
    {BIN_KEY, OCT_KEY, BaseKey},
    {DEC_KEY, DEC_KEY, DecimalKey},
    {HEX_KEY, HEX_KEY, BaseKey},
    {FIX_KEY, FIX_KEY, FixKey},
    {COMPLEX_KEY, COMPLEX_KEY, ComplexModeKey},
    {STATS_KEY, STATS_KEY, StatsModeKey},
    {DATE_KEY, TIME_KEY, DateTime},
};

// Every slot gets Nothing first and the ranges then overwrite theirs; if two ranges overlapped,
// the later one would win. As this runs at compile time, a code beyond the array stops the build.
constexpr std::array<Command, KEY_COUNT> BuildCommands() {
  std::array<Command, KEY_COUNT> commands{};
  for (Command& command : commands) command = Nothing;
  for (const CommandRange& range : COMMAND_TABLE)
    for (int16_t code = range.first; code <= range.last; ++code) commands[code] = range.command;
  return commands;
}

constexpr std::array<Command, KEY_COUNT> COMMANDS = BuildCommands();

// Keys after which a result on the display is still a result: the sign
// change acts on it, the others leave the value alone (an open parenthesis
// keeps it shown, and what is typed inside is a new entry).
bool KeepsResult(int16_t key) {
  switch (key) {
    case SIGN_KEY:
    case OPEN_PAREN_KEY:
    case STO_KEY:
    case HISTORY_KEY:
    case LPT_KEY:
    case FILE_KEY:
    case TABLE_KEY:
      return true;
    default:
      return false;
  }
}

// Keys other than the four operators and = leave TapeOperator at its earlier symbol.
void CommonEnd(CalcState& s) {
  switch (s.KeyCode) {
    case DIVIDE_KEY:
      s.TapeOperator = DIVIDE_SYMBOL;
      break;
    case TIMES_KEY:
      s.TapeOperator = "x";
      break;
    case MINUS_KEY:
      s.TapeOperator = "-";
      break;
    case PLUS_KEY:
      s.TapeOperator = "+";
      break;
    case EQUALS_KEY:
      s.TapeOperator = "=";
      break;
    default:
      break;
  }
  s.LastKeyCode = s.KeyCode;
  s.FunctionCode = 0;
}

}  // namespace

void HandleKey(Calculator& c) {
  CalcState& s = c.s;
  // Tested before KeyAt, which overwrites KeyCode with the key under the cursor.
  if (s.KeyCode == BACKSPACE_KEY && !s.HistoryView && !s.TableView) {
    s.KeyCode = 0;
    BackspaceKey(c);
    return;
  }
  s.KeyCode = KeyAt(s, s.CursorRow, s.CursorCol);
  // This comes before the leave and remove tests, so with the history open those two keys are
  // ignored as well.
  if (s.HistoryView && s.KeyCode != MINUS_KEY && s.KeyCode != PLUS_KEY && s.KeyCode != HISTORY_KEY)
    return;
  if (s.KeyCode == LEAVE_KEY) {
    s.SleepRequest = true;
    return;
  }
  if (s.KeyCode == REMOVE_KEY) {
    s.RemoveRequest = true;
    return;
  }
  try {
    if (s.KeyCode == PASTE_KEY) {
      PasteKey(c);
      return;
    }
    // Guards the array index: code 0, negative codes and codes from 73 up end here.
    if (s.KeyCode <= 0 || s.KeyCode >= KEY_COUNT) return;
    // Read before the command runs, since the command itself may open or close a list.
    const bool listOpen = s.HistoryView || s.TableView;
    const KeyResult result = COMMANDS[s.KeyCode](c, s.KeyCode);
    // Leaves before CommonEnd, so a refused key or one that ended in an error line changes neither
    // LastKeyCode nor ResultShown here.
    if (result == KeyResult::DONE) return;
    CommonEnd(s);
    // RESULT turns the flag on; any other ending can only keep it or turn it off. After a result,
    // x^y ends with COMMON_END and is not in KeepsResult, so the flag goes off, while a key
    // pressed with a list open keeps it.
    s.ResultShown =
        result == KeyResult::RESULT || (s.ResultShown && (listOpen || KeepsResult(s.KeyCode)));
  } catch (const calcmod::RunTimeError& e) {
    // A run-time error outside the evaluator (reading an entry beyond the
    // double range, say) ends the key with its error line like any other.
    MathErrorHandler(c, e.Number());
    // Cleared only after MathErrorHandler, whose error line depends on the current FunctionCode.
    // The next key then starts from 0, as after a common end.
    s.FunctionCode = 0;
  }
}

}  // namespace engine
