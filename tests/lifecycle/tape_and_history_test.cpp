// The tape rows, the history ring and the history scroller.

#include <string>
#include <vector>

#include "engine/key_codes.h"
#include "engine/window_fields.h"
#include "lifecycle/history_log.h"
#include "lifecycle/log_fixture.h"
#include "lifecycle/tape_line.h"

namespace lifecycle_test {
namespace {

using lifecycle::BOTTOM_OF_HISTORY_TEXT;
using lifecycle::NO_HISTORY_TEXT;
using lifecycle::TOP_OF_HISTORY_TEXT;

// Text up to a "<" is dropped and what remains is bracketed, so "a<+" gives "<+>"; nothing left
// gives three blanks. The second reduction matters because LogStep leaves the operator in its
// reduced form, and a later step may pass it in again.
TEST(ReduceOperator, GivesTheLoggedForm) {
  struct Case {
    std::string_view given, logged;
  } cases[] = {
      {"+", "<+>"},   {"<+>", "<+>"}, {"", "   "},  {"   ", "   "}, {"\xE4(3)", "<\xE4(3)>"},
      {"<->", "<->"}, {"=", "<=>"},   {"<", "   "}, {"a<+", "<+>"},
  };
  for (const Case& c : cases) {
    engine::ShortText op;
    op = c.given;
    lifecycle::ReduceOperator(op);
    EXPECT_EQ(op.view(), c.logged) << "operator '" << c.given << "'";
    lifecycle::ReduceOperator(op);
    EXPECT_EQ(op.view(), c.logged) << "reducing twice changes nothing";
  }
}

using TapeRows = LogFixture;

TEST_F(TapeRows, FirstTwoLinesFillRowsSixAndSevenThenEachLineScrolls) {
  Log("1", "+");
  EXPECT_EQ(Row(6), Padded("<+>1"));
  Log("22", "=");
  EXPECT_EQ(Row(6), Padded("<+>1"));
  EXPECT_EQ(Row(7), Padded("<=>22"));
  // The third line is the first to scroll: row 7 moves up to row 6 and the new line takes its
  // place.
  Log("333");
  EXPECT_EQ(Row(6), Padded("<=>22"));
  EXPECT_EQ(Row(7), Padded("   333"));
  EXPECT_EQ(Attr(7, 42), engine::TAPE_ATTR);
  EXPECT_EQ(s.TapeOperator.view(), "   ") << "the caller's operator is left in its logged form";
  EXPECT_EQ(s.HistoryCount, 3);
  EXPECT_EQ(History(3), Padded("   333"));
}

TEST_F(TapeRows, RepeatedClearLinesReachTheTapeButNotTheHistory) {
  const struct { std::string_view message; } cases[] = {{"Clear Entry"}, {"CLear all"}};
  for (auto c : cases) {
    // An ordinary line first, so that the clear line after it is new and gets stored; only its
    // repetition is kept out of the history.
    Log("5", "+");
    const int16_t before = s.HistoryCount;
    Log(c.message);
    Log(c.message);
    EXPECT_EQ(Row(7), Padded("   " + std::string(c.message)));
    EXPECT_EQ(Row(6), Padded("   " + std::string(c.message)));
    EXPECT_EQ(s.HistoryCount, before + 1) << c.message;
  }
}

TEST_F(TapeRows, ManyRepeatedLinesKeepScrollingOnRowSeven) {
  Log("Clear Entry");
  // 40000 is more than a signed 16-bit counter can hold (32767), so TapeLines has to stop at 3
  // instead of counting each line. The operator passed here is already in its reduced form.
  for (int i = 0; i < 40000; ++i) log.LogStep(s, s.TapeOperator);
  EXPECT_EQ(log.tape().TapeLines, 3);
  Log("7", "+");
  EXPECT_EQ(Row(6), Padded("   Clear Entry"));
  EXPECT_EQ(Row(7), Padded("<+>7"));
}

using HistoryRing = LogFixture;

TEST_F(HistoryRing, WrapsAfterOneHundredLinesAndKeepsTheCountOnARepeatedClear) {
  for (int i = 1; i <= 101; ++i) Log(std::to_string(i));
  EXPECT_TRUE(s.HistoryWrapped);
  EXPECT_EQ(s.HistoryCount, 1);
  EXPECT_EQ(History(1), Padded("   101"));
  EXPECT_EQ(History(100), Padded("   100"));
  Log("Clear Entry");
  Log("Clear Entry");
  EXPECT_EQ(s.HistoryCount, 2);
  // Slot 3 still has its line from the first round, so the repeated clear was not written there.
  EXPECT_EQ(History(3), Padded("   3"));
}

TEST_F(HistoryRing, ALongLineIsCutToTwentyNineCharacters) {
  // Eight characters of operator and 22 of number make 30, one too many, so the last digit of the
  // exponent is lost.
  Log("-1.23456789012345D+300", "\xE4(500)");
  EXPECT_EQ(History(1), std::string("<\xE4(500)>-1.23456789012345D+30"));
}

class HistoryScroll : public LogFixture {
 protected:
  void Fill(int lines) {
    for (int i = 1; i <= lines; ++i) Log("L" + std::to_string(i));
    // Scrolling starts from the newest line.
    s.HistoryViewIndex = s.HistoryCount;
  }
  void Press(int16_t key) {
    s.KeyCode = key;
    log.ScrollHistory(s);
  }
  static std::string Line(int k) { return Padded("   L" + std::to_string(k)); }
};

TEST_F(HistoryScroll, WithOneLineShowsNoHistory) {
  for (int16_t key : {30, 35}) {
    Fill(1);
    const std::string lower = Row(7);
    Press(key);
    EXPECT_EQ(Row(6), NO_HISTORY_TEXT);
    EXPECT_EQ(Row(7), lower);
    EXPECT_EQ(s.HistoryViewIndex, 1);
    // Clears the history, so that the next Fill(1) again leaves a single line.
    engine::InitCalcState(s);
  }
}

TEST_F(HistoryScroll, StepsBackToTheTopMarker) {
  Fill(5);
  struct Step {
    std::string upper, lower;
    int index;
  } steps[] = {
      {Line(4), Line(5), 4},
      {Line(3), Line(4), 3},
      {Line(2), Line(3), 2},
      {Line(1), Line(2), 1},
      {std::string(TOP_OF_HISTORY_TEXT), Line(1), 1},
      {std::string(TOP_OF_HISTORY_TEXT), Line(1), 1},
  };
  for (const Step& step : steps) {
    Press(engine::MINUS_KEY);
    EXPECT_EQ(Row(6), step.upper);
    EXPECT_EQ(Row(7), step.lower);
    EXPECT_EQ(s.HistoryViewIndex, step.index);
  }
}

TEST_F(HistoryScroll, StepsForwardToTheBottomMarker) {
  Fill(5);
  s.HistoryViewIndex = 3;
  struct Step {
    std::string upper, lower;
    int index;
  } steps[] = {
      {Line(3), Line(4), 4},
      {Line(4), Line(5), 5},
      {Line(5), std::string(BOTTOM_OF_HISTORY_TEXT), 5},
  };
  for (const Step& step : steps) {
    Press(engine::PLUS_KEY);
    EXPECT_EQ(Row(6), step.upper);
    EXPECT_EQ(Row(7), step.lower);
    EXPECT_EQ(s.HistoryViewIndex, step.index);
  }
}

TEST_F(HistoryScroll, AWrappedRingCyclesBothWays) {
  // The newest line is in slot 1, so a step back goes to slot 100. The first step forward changes
  // the index to 1 but shows the same two lines, because the index now names the lower row. The
  // next one reaches slot 2, which holds the oldest line, L2, and no marker appears.
  Fill(101);  // line 1 holds L101
  Press(engine::MINUS_KEY);
  EXPECT_EQ(s.HistoryViewIndex, 100);
  EXPECT_EQ(Row(6), Line(100));
  EXPECT_EQ(Row(7), Line(101));
  Press(engine::PLUS_KEY);
  EXPECT_EQ(s.HistoryViewIndex, 1);
  EXPECT_EQ(Row(6), Line(100));
  EXPECT_EQ(Row(7), Line(101));
  Press(engine::PLUS_KEY);
  EXPECT_EQ(s.HistoryViewIndex, 2);
  EXPECT_EQ(Row(6), Line(101));
  EXPECT_EQ(Row(7), Line(2));
}

}  // namespace
}  // namespace lifecycle_test
