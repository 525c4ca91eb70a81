#pragma once
// The one record of all calculator state, alive from start-up to removal and
// parked with the program image while the calculator sleeps. It owns no heap
// memory and is trivially copyable, so start-up can place it in the image.
// Flags are bools; fields with more than two states keep their listed values.
// Arrays indexed from 1 have an unused element 0.

#include <array>
#include <cstdint>
#include <type_traits>

#include "calcmod/complex.h"
#include "engine/fixed_text.h"

namespace engine {

inline constexpr int KEYMAP_FIRST_ROW = 7;
inline constexpr int KEYMAP_LAST_ROW = 23;
inline constexpr int KEYMAP_FIRST_COL = 10;
inline constexpr int KEYMAP_LAST_COL = 70;

inline constexpr int PAREN_MAX = 8;
inline constexpr int STAT_MAX = 500;
inline constexpr int HISTORY_LINES = 100;
inline constexpr int TABLE_MAX = 512;
inline constexpr int LINE_WIDTH = 29;
inline constexpr int DISPLAY_WIDTH = 25;
inline constexpr int SCREEN_WORDS = 4002;
inline constexpr int RANDOM_WORDS = 100;

using DisplayTextT = FixedText<64>;
using FieldText = FixedText<32>;
using ShortText = FixedText<24>;
// A 29-character line, blank-padded (history lines start as character 0).
using Line29 = std::array<char, LINE_WIDTH>;

struct CalcState {
  // Key map and keypad cursor.
  int16_t KeyMap[KEYMAP_LAST_ROW + 1][KEYMAP_LAST_COL + 1];
  int16_t CursorRow, CursorCol;
  int16_t KeyCode;
  int16_t LastKeyCode;
  bool SleepRequest, RemoveRequest;

  // Value registers.
  double DisplayValue;
  double Accumulator;
  double Operand;
  double WorkValue;
  int16_t PendingOp;
  // Accumulator holds a left operand, even a 0: a value was entered (or a
  // result shown) since the chain started. Off at start-up, after CLear all
  // and inside a new parenthesis until its first operator.
  bool LeftOperand;
  int16_t FunctionCode;
  // DisplayText holds a completed result, not an entry: the next digit, point
  // or pi starts a new entry, while an operator takes the result.
  bool ResultShown;
  bool RedisplayFlag, ShowOnlyFlag, RoundEntryFlag;
  int16_t EntryDecimals;
  double AbsValue;
  double PermRate;
  bool SaveAbsFlag;
  double RandomParamA, RandomParamB;

  // Entry and display texts.
  DisplayTextT DisplayText;
  FieldText DisplayField;
  FieldText MessageText;
  ShortText TapeOperator;
  DisplayTextT PasteText;      // typed into the keyboard buffer (15 keys)
  DisplayTextT HostPasteText;  // the whole value, for a program that takes it whole
  bool ExponentEntry;
  DisplayTextT RealPartText;
  bool PowerPrompt;
  FieldText PowerText;
  int16_t RootPrompt;  // 0 off; -1 on (complex: real index); 1 complex index
  FieldText RootText;
  bool LogBasePrompt;
  FieldText LogBaseText;
  bool FixPrompt;
  bool PermPrompt, CombPrompt;

  // Modes.
  bool HexMode, BinMode, OctMode;
  bool DegMode, RadMode, GradMode;
  bool ComplexMode;
  bool StatsMode;
  int16_t DateMode;  // 0 off, 1 DateDiff, 2 DateMath
  int16_t TimeMode;  // 0 off, 1 TimeDiff, 2 TimeMath
  bool DecimalMode;
  int16_t FixDigits;  // -1 Float, 0 to 15 decimals
  bool ArcFlag, HypFlag;

  // Memory register.
  double MemoryValue;
  DisplayTextT MemoryText;
  bool MemoryUsed;

  // Complex registers, single precision.
  calcmod::Complex ComplexA, ComplexB, ComplexC, ComplexD, ComplexE, ComplexF, ComplexG;
  int16_t ComplexPendingOp;
  bool ComplexEquals;
  int16_t ComplexError;

  // Parenthesis stack, indexed 1 to 8.
  int16_t ParenDepth;
  double ParenValue[PAREN_MAX + 1];
  int16_t ParenOp[PAREN_MAX + 1];
  double ParenOperand[PAREN_MAX + 1];

  // Statistics, random generators and lists.
  double StatArray[STAT_MAX + 1];  // [0] is the count
  int16_t StatEditMode;            // 0 off, -1 add, 1 delete #'s, 2 delete all
  int16_t SumMode;                 // 0 off, 1 summation, 2 standard deviation
  int16_t RandomMode;              // 0 off, 1 ranged, 2 exponential, 3 normal
  int16_t RandomPrompt;            // 0 none, 1 "Max = ", 3 "sd = "
  int32_t RandomState[RANDOM_WORDS + 1];
  Line29 HistoryLog[HISTORY_LINES + 1];
  int16_t HistoryCount;
  bool HistoryWrapped;
  bool HistoryView;
  int16_t HistoryViewIndex;
  Line29 TableRecords[TABLE_MAX + 1];
  int16_t TableCount;
  bool TableView;
  int16_t TableIndex;
  // The table list's own: the bar's screen row (0 before the list first
  // opens) and the table line on row 6; both survive closing the list.
  int16_t TableBarRow;
  int16_t TableTopLine;
  FieldText TableLine;
  uint16_t ScreenSaveArea[SCREEN_WORDS];

  // Date and time entry.
  ShortText DateText;
  ShortText TimeText;
  int16_t MaskDigits;
  FieldText DateOperand1, DateOperand2;
  int16_t DateMathStep;
  ShortText YearsText, MonthsText, DaysText;
  bool YearsNegative, MonthsNegative, DaysNegative;
  int32_t DayDifference;

  // Logging and environment.
  bool PrinterLog;
  bool FileLog;
  bool DosBusy;
  ShortText SwapOption;

  // Fixed texts, set at start-up.
  ShortText ErrorWord;
  FieldText DosBusyText;
};

static_assert(std::is_trivially_copyable_v<CalcState>);
static_assert(std::is_standard_layout_v<CalcState>);

// Every field to its initial value, the fixed texts set, the key map built.
void InitCalcState(CalcState& s);
// All main mode fields off and StatEditMode 0; FixDigits is kept.
void ResetModes(CalcState& s);
// Fills KeyMap from the keypad layout.
void BuildKeyMap(CalcState& s);
// The key code under a screen cell; 0 outside the keypad or where no key is.
int16_t KeyAt(const CalcState& s, int row, int col);

}  // namespace engine
