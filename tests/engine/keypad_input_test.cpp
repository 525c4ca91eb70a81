#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "devices/screen_services.h"
#include "engine/calc_state.h"
#include "engine/key_codes.h"
#include "engine/key_highlight.h"
#include "engine/keypad_input.h"
#include "engine/scan_codes.h"
#include "fake_keypad_io.h"

namespace engine {

void PrintTo(const KeyPosition& p, std::ostream* os) {
  *os << "(" << p.row << ", " << p.col << ")";
}

namespace {

using engine_test::FakeKeypadIo;

constexpr uint8_t KEY_ATTR = 0x70;

// A keypad of plain keys on a blue window, the equals key highlighted as after opening.
class KeypadInputTest : public testing::Test {
 protected:
  KeypadInputTest() : state_(std::make_unique<CalcState>()), io_(state_->RemoveRequest) {
    InitCalcState(*state_);
    for (int16_t row = 7; row <= 23; ++row) {
      for (int16_t col = 10; col <= 66; ++col) {
        if (!IsKeyPosition({row, col})) continue;
        for (int c = col; c < col + KEY_WIDTH; ++c) io_.attrs[row][c] = KEY_ATTR;
      }
    }
    for (int c = 34; c < 39; ++c) io_.attrs[22][c] = KEY_ATTR;
    int16_t row = 0;
    ToggleTallKey(io_, devices::COLOUR_SEGMENT, row);
    s().CursorRow = 23;
    s().CursorCol = 34;
  }

  CalcState& s() { return *state_; }

  // Runs one KeypadInput call; false when it had to wait for more input.
  bool Choose() {
    KeypadInput(io_, keypad_, s(), devices::COLOUR_SEGMENT);
    return !io_.ranOut;
  }

  KeyPosition Cursor() const { return {state_->CursorRow, state_->CursorCol}; }

  // The left columns of every key row shown highlighted.
  std::vector<KeyPosition> Highlighted() const {
    std::vector<KeyPosition> lit;
    for (int16_t row = 1; row <= 25; ++row) {
      for (int16_t col = 1; col <= 80; ++col) {
        if (io_.attrs[row][col] != KEY_ATTR && io_.attrs[row][col] != 0x17 &&
            (col == 1 || io_.attrs[row][col - 1] != io_.attrs[row][col])) {
          lit.push_back({row, col});
        }
      }
    }
    return lit;
  }

  void ExpectLit(KeyPosition key) {
    std::vector<KeyPosition> expected{key};
    if (IsEqualsKey(key)) expected = {{21, 34}, {22, 34}, {23, 34}};
    EXPECT_EQ(Highlighted(), expected);
  }

  std::unique_ptr<CalcState> state_;
  FakeKeypadIo io_;
  KeypadState keypad_;
};

TEST_F(KeypadInputTest, ARepeatedKeyChoosesItAgainWithoutToggling) {
  io_.Key(8, '7');
  ASSERT_TRUE(Choose());
  EXPECT_EQ(Cursor(), (KeyPosition{17, 16}));
  ExpectLit({17, 16});
  const int paints = io_.paints;
  io_.Key(8, '7');
  ASSERT_TRUE(Choose());
  EXPECT_EQ(Cursor(), (KeyPosition{17, 16}));
  EXPECT_EQ(io_.paints, paints);
  ExpectLit({17, 16});
}

// The key typed after Enter, a click or a key that moved the highlight is the key typed.
TEST_F(KeypadInputTest, TheKeyTypedIsChosenWhateverMovedTheHighlight) {
  struct Step {
    int16_t scan, ch;  // a key, or a click at (ch, scan) when scan is negative
    KeyPosition chosen;
  };
  const std::vector<std::vector<Step>> sequences = {
      {{5, '4', {19, 16}}, {13, '=', {21, 34}}, {5, '4', {19, 16}}},
      {{8, '7', {17, 16}}, {-16, 9, {9, 16}}, {8, '7', {17, 16}}},
      {{8, '7', {17, 16}}, {28, 13, {21, 34}}, {8, '7', {17, 16}}},
  };
  for (const auto& sequence : sequences) {
    for (const Step& step : sequence) {
      if (step.scan < 0) {
        io_.Click(step.ch, static_cast<int16_t>(-step.scan));
      } else {
        io_.Key(step.scan, step.ch);
      }
      ASSERT_TRUE(Choose());
      EXPECT_TRUE(SameKey(Cursor(), step.chosen));
      ExpectLit(step.chosen);
    }
  }
}

TEST_F(KeypadInputTest, AKeyMovedByTheKeyHandlerIsNotMistakenForTheTypedOne) {
  io_.Key(78, '+');
  ASSERT_TRUE(Choose());
  EXPECT_EQ(Cursor(), (KeyPosition{19, 34}));
  // Closing the table list puts the highlight on the equals key.
  ToggleKeyHighlight(io_, 19, 34, devices::COLOUR_SEGMENT);
  int16_t row = 0;
  ToggleTallKey(io_, devices::COLOUR_SEGMENT, row);
  s().CursorRow = 23;
  io_.Key(78, '+');
  ASSERT_TRUE(Choose());
  EXPECT_EQ(Cursor(), (KeyPosition{19, 34}));
  ExpectLit({19, 34});
}

// Either Shift key makes a digit stand for the key of the character it types; Ctrl
// alone (key word 0300h for Ctrl + 2) leaves the digit a digit.
TEST_F(KeypadInputTest, ShiftedDigitsChooseTheKeysOfTheirCharacters) {
  struct Case {
    int16_t shiftByte, scan, ch;
    KeyPosition chosen;
  } cases[] = {
      {0x02, 3, '@', {13, 10}},   // left Shift + 2: root
      {0x01, 3, '@', {13, 10}},   // right Shift + 2
      {0x03, 10, '(', {11, 22}},  // both Shift keys + 9: (
      {0x04, 3, 0, {21, 22}},     // Ctrl + 2: the digit
      {0x00, 3, '2', {21, 22}},
  };
  for (const Case& c : cases) {
    io_.Key(c.scan, c.ch, c.shiftByte);
    ASSERT_TRUE(Choose());
    EXPECT_EQ(Cursor(), c.chosen) << "shift state " << c.shiftByte;
  }
}

TEST_F(KeypadInputTest, ClicksChooseKeysAndIgnoreGaps) {
  struct Case {
    int16_t row, col;
    KeyPosition chosen;
  } cases[] = {{9, 17, {9, 16}},
               {21, 36, {23, 34}},
               {12, 50, {12, 48}},
               {22, 38, {23, 34}},
               {23, 34, {23, 34}}};
  for (const Case& c : cases) {
    io_.Click(7, 15);   // gap column
    io_.Click(8, 16);   // between key rows
    io_.Click(18, 43);  // the empty cell of row 18
    io_.Click(c.row, c.col);
    ASSERT_TRUE(Choose());
    EXPECT_TRUE(io_.script.empty());
    EXPECT_TRUE(SameKey(Cursor(), c.chosen));
    ExpectLit(c.chosen);
    EXPECT_FALSE(io_.pointerShown);
  }
}

// The tall key is recorded as row 21 however it is chosen, even when it was lit as row 23
// (as after opening); only the wrap from the top of column 34 records row 23, so that
// Left leads on from the row the highlight came to.
TEST_F(KeypadInputTest, TheTallKeyIsRecordedAsRow21ExceptAfterTheWrap) {
  const FakeKeypadIo::Event left{true, 0, SCAN_LEFT, 0, 0, 0},
      space{true, 0, SCAN_SPACE, ' ', 0, 0};
  struct Case {
    const char* name;
    KeyPosition from;
    std::vector<FakeKeypadIo::Event> events;
    KeyPosition chosen;
  } cases[] = {
      {"a click on its middle row", {23, 34}, {{false, 0, 0, 0, 22, 36}}, {21, 34}},
      {"a click on its bottom row", {23, 34}, {{false, 0, 0, 0, 23, 37}}, {21, 34}},
      {"Enter", {23, 34}, {{true, 0, SCAN_ENTER, 13, 0, 0}}, {21, 34}},
      {"Enter, then Left", {23, 34}, {{true, 0, SCAN_ENTER, 13, 0, 0}, left, space}, {21, 28}},
      {"the wrap from row 7, then Left",
       {7, 34},
       {{true, 0, SCAN_UP, 0, 0, 0}, left, space},
       {23, 28}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToggleKey(io_, Cursor(), devices::COLOUR_SEGMENT);
    s().CursorRow = c.from.row;
    s().CursorCol = c.from.col;
    ToggleKey(io_, Cursor(), devices::COLOUR_SEGMENT);
    io_.script.assign(c.events.begin(), c.events.end());
    // One call per chosen key: a click, Enter or Space.
    while (!io_.script.empty()) {
      ASSERT_TRUE(Choose());
    }
    EXPECT_EQ(Cursor(), c.chosen);
    ExpectLit(c.chosen);
  }
}

TEST_F(KeypadInputTest, CursorKeysMoveTheHighlightUntilAKeyIsChosen) {
  s().CursorRow = 21;
  io_.Key(SCAN_UP);     // (19, 34)
  io_.Key(SCAN_RIGHT);  // (20, 42)
  io_.Key(SCAN_END);    // (20, 66)
  io_.Key(SCAN_DOWN);   // (22, 66)
  io_.Key(SCAN_SPACE);
  ASSERT_TRUE(Choose());
  EXPECT_EQ(Cursor(), (KeyPosition{22, 66}));
  ExpectLit({22, 66});
  io_.Key(SCAN_ENTER, 13);
  ASSERT_TRUE(Choose());
  EXPECT_TRUE(IsEqualsKey(Cursor()));
  ExpectLit(EQUALS_KEY_CELL);
}

TEST_F(KeypadInputTest, TheTableListPassesOnlyPlusMinusEqualsAndEsc) {
  s().TableView = true;
  const std::vector<FakeKeypadIo::Event> ignored = {
      {false, 0, 0, 0, 9, 16},       {true, 0, SCAN_RIGHT, 0, 0, 0}, {true, 0, SCAN_LEFT, 0, 0, 0},
      {true, 0, SCAN_HOME, 0, 0, 0}, {true, 0, SCAN_END, 0, 0, 0},   {true, 0, SCAN_PGUP, 0, 0, 0},
      {true, 0, SCAN_PGDN, 0, 0, 0}, {true, 0, SCAN_DOWN, 0, 0, 0},  {true, 0, 8, '7', 0, 0},
      {true, 0, 30, 'a', 0, 0},
  };
  for (const auto& event : ignored) {
    io_.script.push_back(event);
    const int paints = io_.paints;
    EXPECT_FALSE(Choose()) << event.scan << " " << event.row;
    EXPECT_EQ(io_.paints, paints);
    s().RemoveRequest = false;
    io_.ranOut = false;
  }
  io_.Key(SCAN_UP);  // the equals key to "+"
  io_.Key(SCAN_UP);  // "+" to "-"
  io_.Key(SCAN_UP);  // no further
  io_.Key(74, '-');
  ASSERT_TRUE(Choose());
  EXPECT_EQ(Cursor(), (KeyPosition{17, 34}));
  io_.Key(78, '+');
  ASSERT_TRUE(Choose());
  EXPECT_EQ(Cursor(), (KeyPosition{19, 34}));
  io_.Key(SCAN_ESC, 27);
  ASSERT_TRUE(Choose());
  EXPECT_TRUE(IsEqualsKey(Cursor()));
  EXPECT_FALSE(s().SleepRequest);
  ExpectLit(EQUALS_KEY_CELL);
}

TEST_F(KeypadInputTest, EscLeavesOrClosesTheOpenView) {
  struct Case {
    bool historyView;
    KeyPosition from, highlighted;
    bool sleep;
  } cases[] = {
      {false, {15, 22}, {9, 22}, true},
      {false, {21, 34}, {9, 34}, true},
      {false, {14, 54}, {9, 34}, true},  // row 9 of the right block is the table line
      {true, {14, 54}, {12, 48}, false},
  };
  for (const Case& c : cases) {
    ToggleKey(io_, Cursor(), devices::COLOUR_SEGMENT);
    s().CursorRow = c.from.row;
    s().CursorCol = c.from.col;
    ToggleKey(io_, Cursor(), devices::COLOUR_SEGMENT);
    s().HistoryView = c.historyView;
    s().SleepRequest = false;
    io_.Key(SCAN_ESC, 27);
    ASSERT_TRUE(Choose());
    EXPECT_EQ(s().SleepRequest, c.sleep);
    EXPECT_EQ(Cursor(), c.highlighted);
    ExpectLit(c.highlighted);
    EXPECT_EQ(keypad_.LastScan, SCAN_ESC);
  }
}

TEST_F(KeypadInputTest, BackspaceAndRequestsReturnWithoutChoosing) {
  io_.Key(SCAN_BACKSPACE, 8);
  ASSERT_TRUE(Choose());
  EXPECT_EQ(s().KeyCode, BACKSPACE_KEY);
  ExpectLit(EQUALS_KEY_CELL);

  // Nothing typed: the call waits until a request is found set.
  s().KeyCode = 0;
  EXPECT_FALSE(Choose());
  EXPECT_TRUE(s().RemoveRequest);
  EXPECT_EQ(s().KeyCode, 0);
  EXPECT_FALSE(io_.pointerShown);
}

TEST_F(KeypadInputTest, SpaceChoosesOnlyAKeyOnTheKeypad) {
  ToggleKey(io_, Cursor(), devices::COLOUR_SEGMENT);
  s().CursorRow = 9;
  s().CursorCol = 54;
  io_.Key(SCAN_SPACE, ' ');
  EXPECT_FALSE(Choose());
}

}  // namespace
}  // namespace engine
