#include "engine/handle_key.h"

#include <array>
#include <string>

#include "calcmod/math_error_text.h"
#include "calcmod/run_time_error.h"
#include "engine/commands.h"
#include "engine/date_time_entry.h"
#include "engine/evaluate.h"
#include "engine/fixed_texts.h"
#include "engine/list_views.h"
#include "engine/number_entry.h"
#include "engine/stats_keys.h"
#include "engine/window_fields.h"

namespace engine {

namespace {

constexpr int KEY_COUNT = 73;

KeyResult Nothing(Calculator&, int16_t) {
  return KeyResult::DONE;
}

// The digit or letter a digit key enters.
char KeyDigit(int16_t key) {
  switch (key) {
    case 27:
      return '7';
    case 28:
      return '8';
    case 29:
      return '9';
    case 32:
      return '4';
    case 33:
      return '5';
    case 34:
      return '6';
    case 37:
      return '1';
    case 38:
      return '2';
    case 39:
      return '3';
    case 42:
      return '0';
    case 17:
      return 'D';
    case 18:
      return 'E';
    case 19:
      return 'F';
    case 22:
      return 'A';
    case 23:
      return 'B';
    default:
      return 'C';
  }
}

KeyResult Digit(Calculator& c, int16_t key) {
  return DigitKey(c, KeyDigit(key));
}

KeyResult HexDigit(Calculator& c, int16_t key) {
  if (c.s.ComplexMode) {
    if (key == 23) return ImaginaryKey(c);
    if (key == 18) return ComplexExponentKey(c);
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

struct CommandRange {
  int16_t first, last;
  Command command;
};

// The command of every key code; codes not listed do nothing. Keys 10, 15
// and 45 leave the calculator and are handled before the table.
constexpr CommandRange COMMAND_TABLE[] = {
    {1, 1, PrefixKey},      {2, 2, ExchangeKey},      {3, 3, RecallKey},
    {4, 4, StoreKey},       {5, 5, ClearKey},         {6, 6, PrefixKey},
    {7, 9, TrigKey},        {11, 11, PowerKey},       {12, 12, Exponent},
    {13, 13, OpenParenKey}, {14, 14, CloseParenKey},  {16, 16, RootKey},
    {17, 19, HexDigit},     {20, 20, OperatorKey},    {21, 21, ReciprocalKey},
    {22, 24, HexDigit},     {25, 25, OperatorKey},    {26, 26, LogKey},
    {27, 29, Digit},        {30, 30, OperatorKey},    {31, 31, LogKey},
    {32, 34, Digit},        {35, 35, OperatorKey},    {36, 36, LogNKey},
    {37, 39, Digit},        {40, 40, OperatorKey},    {41, 41, Pi},
    {42, 42, Digit},        {43, 43, Point},          {44, 44, ChangeSign},
    {46, 46, History},      {47, 48, LogSwitchKey},   {49, 49, Table},
    {50, 59, Stats},        {60, 62, AngleKey},       {63, 63, DecimalKey},
    {64, 65, BaseKey},      {66, 66, DecimalKey},     {67, 67, BaseKey},
    {68, 68, FixKey},       {69, 69, ComplexModeKey}, {70, 70, StatsModeKey},
    {71, 72, DateTime},
};

constexpr std::array<Command, KEY_COUNT> BuildCommands() {
  std::array<Command, KEY_COUNT> commands{};
  for (Command& command : commands) command = Nothing;
  for (const CommandRange& range : COMMAND_TABLE)
    for (int16_t code = range.first; code <= range.last; ++code) commands[code] = range.command;
  return commands;
}

constexpr std::array<Command, KEY_COUNT> COMMANDS = BuildCommands();

void CommonEnd(CalcState& s) {
  switch (s.KeyCode) {
    case 20:
      s.TapeOperator = DIVIDE_SYMBOL;
      break;
    case 25:
      s.TapeOperator = "x";
      break;
    case 30:
      s.TapeOperator = "-";
      break;
    case 35:
      s.TapeOperator = "+";
      break;
    case 40:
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
  if (s.KeyCode == BACKSPACE_KEY && !s.HistoryView && !s.TableView) {
    s.KeyCode = 0;
    BackspaceKey(c);
    return;
  }
  s.KeyCode = KeyAt(s, s.CursorRow, s.CursorCol);
  if (s.HistoryView && s.KeyCode != 30 && s.KeyCode != 35 && s.KeyCode != 46) return;
  if (s.KeyCode == 10) {
    s.SleepRequest = true;
    return;
  }
  if (s.KeyCode == 15) {
    s.RemoveRequest = true;
    return;
  }
  try {
    if (s.KeyCode == 45) {
      PasteKey(c);
      return;
    }
    if (s.KeyCode <= 0 || s.KeyCode >= KEY_COUNT) return;
    if (COMMANDS[s.KeyCode](c, s.KeyCode) == KeyResult::COMMON_END) CommonEnd(s);
  } catch (const calcmod::RunTimeError& e) {
    // A run-time error outside the evaluator (reading an entry beyond the
    // double range, say) ends the key with its error line like any other.
    MathErrorHandler(c, e.Number());
    s.FunctionCode = 0;
  }
}

}  // namespace engine
