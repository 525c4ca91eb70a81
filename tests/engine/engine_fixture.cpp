/*
 * Turns readable key scripts into presses on an emulated calculator and reads the outcome back
 * from its video memory. A script is cut into tokens, each token becomes one or more key codes,
 * and each code is turned into a cursor position before HandleKey runs. Steps that the calculator
 * logs on the way are recorded together with the display line of that moment.
 */
#include "engine_fixture.h"

#include "engine/text_helpers.h"

namespace engine {

namespace {

constexpr uint16_t DATA_SEGMENT = 0x2000;
constexpr uint32_t VIDEO = 0xB8000;

// An unknown character fails the test but does not stop it: code 0 is still returned and pressed.
int DigitKeyCode(char ch) {
  switch (ch) {
    case '7':
      return 27;
    case '8':
      return 28;
    case '9':
      return 29;
    case '4':
      return 32;
    case '5':
      return 33;
    case '6':
      return 34;
    case '1':
      return 37;
    case '2':
      return 38;
    case '3':
      return 39;
    case '0':
      return 42;
    case '.':
      return 43;
    case 'A':
      return 22;
    case 'B':
      return 23;
    case 'C':
      return 24;
    case 'D':
      return 17;
    case 'E':
      return 18;
    case 'F':
      return 19;
    default:
      ADD_FAILURE() << "no key for " << ch;
      return 0;
  }
}

}  // namespace

// Rows and columns count from 1. A row is 80 cells of two bytes, character first and attribute
// second, so row 3, column 12 is read at offset 2 * 160 + 11 * 2 = 342 and its attribute at 343.
std::string ScreenText(pc::Machine& m, int row, int col, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += static_cast<char>(m.memory().read8(VIDEO + (row - 1) * 160 + (col - 1 + i) * 2));
  return text;
}

uint8_t ScreenAttr(pc::Machine& m, int row, int col) {
  return m.memory().read8(VIDEO + (row - 1) * 160 + (col - 1) * 2 + 1);
}

// The step is recorded with the operator as it arrives, before it is rewritten. An operator
// already in logged form is unwrapped first, so "<->" becomes "-" and then "<->" again instead of
// gaining a second pair of brackets. A blank one becomes three blanks.
void RecordingLogger::LogStep(CalcState&, ShortText& tapeOperator) {
  std::string op = tapeOperator.str();
  steps.push_back({ScreenText(machine_, 3, 12, 25), op});
  std::size_t lt = op.find('<');
  if (lt != std::string::npos && lt + 1 < op.size()) op = op.substr(lt + 1, 1);
  if (Trim(op).empty()) {
    tapeOperator = "   ";
  } else {
    std::string logged = "<";
    logged.append(op).push_back('>');
    tapeOperator = logged;
  }
}

// Members are initialised in the order of their declaration, so calc has to stay declared after
// the state, devices and logger it is built from.
EngineTest::EngineTest()
    : devices(std::make_unique<devices::DeviceServices>(machine, DATA_SEGMENT, 0)),
      state(std::make_unique<CalcState>()),
      s(*state),
      calc{*state, *devices, logger} {
  devices->screen().SetVideoSegment(devices::COLOUR_SEGMENT);
  InitCalcState(s);
  s.SwapOption = "DOS";
}

// Puts the cursor on the first KeyMap cell that holds the code, as if the highlight stood there.
// Backspace is passed in KeyCode instead. For a code not in the map the assertion leaves only this
// function, so HandleKey is skipped but the script goes on.
void EngineTest::Press(int code) {
  if (code == BACKSPACE_KEY) {
    s.KeyCode = BACKSPACE_KEY;
  } else {
    s.KeyCode = 0;
    bool found = false;
    for (int row = KEYMAP_FIRST_ROW; row <= KEYMAP_LAST_ROW && !found; ++row)
      for (int col = KEYMAP_FIRST_COL; col <= KEYMAP_LAST_COL && !found; ++col)
        if (s.KeyMap[row][col] == code) {
          s.CursorRow = static_cast<int16_t>(row);
          s.CursorCol = static_cast<int16_t>(col);
          found = true;
        }
    ASSERT_TRUE(found) << "no key " << code;
  }
  HandleKey(calc);
}

void EngineTest::Press(std::initializer_list<int> codes) {
  for (int code : codes) Press(code);
}

void EngineTest::Type(const std::string& text) {
  for (char ch : text) Press(DigitKeyCode(ch));
}

// Names are tried before typing, so the token C presses the clear key, while the C inside a longer
// word such as 1C is typed as a hex digit.
void EngineTest::Keys(const std::string& script) {
  static const std::pair<const char*, int> NAMES[] = {
      {"ARC", ARC_KEY},        {"Exc", EXC_KEY},        {"Rcl", RCL_KEY},
      {"Sto", STO_KEY},        {"C", CLEAR_KEY},        {"HYP", HYP_KEY},
      {"SIN", SIN_KEY},        {"COS", COS_KEY},        {"TAN", TAN_KEY},
      {"x^y", POWER_KEY},      {"Exp", EXP_KEY},        {"(", OPEN_PAREN_KEY},
      {")", CLOSE_PAREN_KEY},  {"root", ROOT_KEY},      {"/", DIVIDE_KEY},
      {"1/n", RECIPROCAL_KEY}, {"i", HEX_B_KEY},        {"x", TIMES_KEY},
      {"Log10", LOG10_KEY},    {"-", MINUS_KEY},        {"Loge", LOGE_KEY},
      {"+", PLUS_KEY},         {"LogN", LOGN_KEY},      {"=", EQUALS_KEY},
      {"pi", PI_KEY},          {"+/-", SIGN_KEY},       {"paste", PASTE_KEY},
      {"LPT", LPT_KEY},        {"File", FILE_KEY},      {"toDeg", TO_DEG_KEY},
      {"toRad", TO_RAD_KEY},   {"toGrad", TO_GRAD_KEY}, {"Float", FLOAT_KEY},
      {"Bin", BIN_KEY},        {"Oct", OCT_KEY},        {"Deg", DEC_KEY},
      {"Hex", HEX_KEY},        {"Fix", FIX_KEY},        {"Complex", COMPLEX_KEY},
      {"Stats", STATS_KEY},    {"BS", BACKSPACE_KEY},   {"E", HEX_E_KEY}};
  std::size_t pos = 0;
  while (pos < script.size()) {
    std::size_t end = script.find(' ', pos);
    if (end == std::string::npos) end = script.size();
    std::string token = script.substr(pos, end - pos);
    pos = end + 1;
    if (token.empty()) continue;
    bool named = false;
    for (const auto& [name, code] : NAMES)
      if (token == name) {
        Press(code);
        named = true;
        break;
      }
    if (named) continue;
    if (token[0] == '#') {
      Press(std::stoi(token.substr(1)));
      continue;
    }
    Type(token);
  }
}

std::string EngineTest::DisplayTrimmed() {
  return std::string(Trim(DisplayLine()));
}

}  // namespace engine
