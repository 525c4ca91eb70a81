// The statistics keys of Stats mode: the array, summation, deviation, the
// means, n!, Perm and Comb, and the three random generators.

#include <array>
#include <cmath>
#include <string>

#include "calcmod/number_text.h"
#include "calcmod/random_generator.h"
#include "engine/text_helpers.h"
#include "engine_fixture.h"
#include "extra_keys.h"

namespace engine {
namespace {

// The first Edit starts adding. The three at the end step through delete and delete all and then
// leave edit mode, so the following key works on the finished array. The values add up to 40 and
// their mean is 5.
constexpr const char* EIGHT_VALUES = "Stats Edit 2 = 4 = 4 = 4 = 5 = 5 = 7 = 9 = Edit Edit Edit";

struct Case {
  std::string keys;
  const char* display;
};

class StatsKeys : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(StatsKeys, ShowResult) {
  Keys(ExtraKeys(GetParam().keys));
  EXPECT_EQ(DisplayTrimmed(), GetParam().display) << GetParam().keys;
}

// The squared distances from 5 add up to 32, and the root of 32 / 7 is 2.138, so the deviation
// divides by one less than the count; a single value would divide by 0. The squares add up to 232,
// and the root of 232 / 8 is 5.385. In the harmonic and geometric means a 0 counts as 1: 3 / (1 +
// 1 + .25) is 1.333, and the cube root of 1 * 1 * 4 is 1.587.
INSTANTIATE_TEST_SUITE_P(
    Array, StatsKeys,
    ::testing::Values(Case{std::string(EIGHT_VALUES) + " Sum =", "40"},
                      Case{std::string(EIGHT_VALUES) + " Sum Sum =", "2.1380899352994"},
                      Case{std::string(EIGHT_VALUES) + " Ari", "5"},
                      Case{std::string(EIGHT_VALUES) + " Qua", "5.3851648071345"},
                      Case{"Stats Edit 1 = 0 = 4 = Edit Edit Edit Har", "1.33333333333333"},
                      Case{"Stats Edit 1 = 0 = 4 = Edit Edit Edit Geo", "1.5874010519682"},
                      // One value has no deviation.
                      Case{"Stats Edit 3 = Edit Edit Edit Sum Sum =", "Error 11: Division by 0"}));

// Perm multiplies 5 * 4 = 20 and Comb divides that by 2. The value 171 is the first whose
// factorial exceeds a double. The two overflow messages differ by one blank, so they have to be
// compared exactly.
INSTANTIATE_TEST_SUITE_P(
    Counting, StatsKeys,
    ::testing::Values(Case{"Stats 5 n!", "120"}, Case{"Stats 0 n!", "1"},
                      Case{"Stats 171 n!", "Error 6:  OverFlow"}, Case{"Stats 5 Perm 2 =", "20"},
                      Case{"Stats 5 Comb 2 =", "10"}, Case{"Stats 5 Perm 2 + 1 =", "21"},
                      Case{"Stats 5 Perm 2", "Rate = 2"}, Case{"Stats 5 Perm", "Rate ="},
                      Case{"Stats 200 Perm 199 =", "Error 6: OverFlow"}));

// Keys that do nothing: outside Stats mode, or with an empty array.
INSTANTIATE_TEST_SUITE_P(Refused, StatsKeys,
                         ::testing::Values(Case{"5 n!", "5"}, Case{"5 Perm", "5"},
                                           Case{"5 Rnd", "5"}, Case{"Stats 5 Ari", "5"},
                                           Case{"Stats 5 Geo", "5"}, Case{"Stats 5 Sum", "5"}));

TEST_F(EngineTest, NFactorialLeavesTheValueAndLogsTheMessageAndResult) {
  Keys(ExtraKeys("Stats 4 n!"));
  const std::vector<std::string> lines = LoggedLines(logger);
  // Only the last two lines are compared, because earlier keys have logged lines too. The message
  // has no operator, and the result follows it with = as its operator.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"|n!", "=|24"}));
  // The entry text has a leading blank in the place of a sign, which the logged line does not
  // have.
  EXPECT_EQ(s.DisplayText.view(), " 24");
}

TEST_F(EngineTest, EditModeCyclesThroughItsHeadings) {
  const struct {
    double count;
    const char* keys;
    const char* heading;
  } cases[] = {
      {0, "Edit", "  Add Numbers to Stat Array  "},
      {0, "Edit Edit", "Deg      "},  // an empty array has nothing to delete
      {3, "Edit Edit", " Delete #'s from Stat Array  "},
      {3, "Edit Edit Edit", " Delete All from Stat Array  "},
      {500, "Edit", " Delete #'s from Stat Array  "},
  };
  for (const auto& c : cases) {
    InitCalcState(s);
    Keys("Stats");
    // The count is written directly, which avoids typing up to 500 values; the headings depend on
    // the count and not on the values. At 500 the array is full, so the first Edit skips adding
    // and goes straight to deleting.
    s.StatArray[0] = c.count;
    Keys(ExtraKeys(c.keys));
    const std::string heading = c.heading;
    // In the table the Deg text only marks that edit mode is off. Since the mode is Stats, the
    // status line must then begin with Stats.
    EXPECT_EQ(StatusLine().substr(0, heading.size()),
              heading == "Deg      " ? "Stats    " : heading)
        << c.count << " " << c.keys;
  }
}

TEST_F(EngineTest, AddingValuesLogsTheirCount) {
  Keys(ExtraKeys("Stats Edit 7 = 8.5 ="));
  EXPECT_EQ(s.StatArray[0], 2);
  EXPECT_EQ(s.StatArray[1], 7);
  EXPECT_EQ(s.StatArray[2], 8.5);
  // After a value is stored the display is blank, ready for the next one.
  EXPECT_EQ(DisplayLine(), std::string(25, ' '));
  const std::vector<std::string> lines = LoggedLines(logger);
  // The operator carries the count after the addition, so the first value is logged as (1). The
  // lines are searched for by content, not by position.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "\xE4(1)|7"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "\xE4(2)|8.5"), lines.end());
}

TEST_F(EngineTest, AddingZerosStoresThem) {
  // A typed 0 has to be told apart from an empty entry: it takes a slot and raises the count,
  // although the slot looks the same as an unused one.
  Keys(ExtraKeys("Stats Edit 0 = 5 = 0 ="));
  EXPECT_EQ(s.StatArray[0], 3);
  EXPECT_EQ(s.StatArray[1], 0);
  EXPECT_EQ(s.StatArray[2], 5);
  EXPECT_EQ(s.StatArray[3], 0);
}

TEST_F(EngineTest, AFullArrayTakesNoMoreValues) {
  Keys("Stats");
  // Count and mode are set by hand to start one short of full; -1 is the adding mode. The 1 goes
  // into slot 500, and the 2 must be refused without raising the count or overwriting that slot.
  s.StatArray[0] = 499;
  s.StatEditMode = -1;
  Keys("1 = 2 =");
  EXPECT_EQ(s.StatArray[0], 500);
  EXPECT_EQ(s.StatArray[500], 1);
}

TEST_F(EngineTest, DeleteRemovesTheLastValueOnEachClear) {
  Keys(ExtraKeys("Stats Edit 1 = 2 = 3 = Edit"));
  ASSERT_EQ(s.StatEditMode, 1);
  // Each Clear takes the newest value away, first the 3 and then the 2. The freed slot is set back
  // to 0, and the 1 stays.
  Keys("C C");
  EXPECT_EQ(s.StatArray[0], 1);
  EXPECT_EQ(s.StatArray[1], 1);
  EXPECT_EQ(s.StatArray[2], 0);
  std::vector<std::string> ops;
  // Adding uses the same operator form, so the list reads (1), (2), (3), (3), (2). Its last two
  // entries are the deletions, each labelled with the count before the removal.
  for (const LoggedStep& step : logger.steps)
    if (step.tapeOperator.rfind("\xE4", 0) == 0) ops.push_back(step.tapeOperator);
  EXPECT_EQ(std::vector<std::string>(ops.end() - 2, ops.end()),
            (std::vector<std::string>{"\xE4(3)", "\xE4(2)"}));
  EXPECT_EQ(DisplayTrimmed(), "Clear Entry");
}

TEST_F(EngineTest, DeleteFromAnEmptyArrayDoesNothing) {
  Keys("Stats 5");
  // Edit passes over the delete mode when the array is empty, so the mode is set by hand to reach
  // this state.
  s.StatEditMode = 1;
  const std::size_t logged = logger.steps.size();
  Keys("C");
  EXPECT_EQ(DisplayTrimmed(), "5");
  EXPECT_EQ(s.StatArray[0], 0);
  EXPECT_EQ(logger.steps.size(), logged + 1) << "only the Clear key's own first step";
}

TEST_F(EngineTest, DeleteAllClearsTheArrayAndEndsInClearAll) {
  // The two later Edits move from adding through delete to delete all. There a single C empties
  // the array, ends edit mode and clears the typed 9 with it.
  Keys(ExtraKeys("Stats Edit 1 = 2 = Edit Edit 9 C"));
  EXPECT_EQ(s.StatArray[0], 0);
  EXPECT_EQ(s.StatArray[1], 0);
  EXPECT_EQ(s.StatEditMode, 0);
  EXPECT_EQ(DisplayTrimmed(), "CLear all");
}

// The generators draw from RandomState; a copy of the same state tells what
// the keys must show.
class RandomKeys : public EngineTest {
 protected:
  // The copy is taken after seeding and before any key is pressed. From then on the keys advance
  // only s.RandomState, so the copy still holds the starting point.
  RandomKeys() {
    calcmod::SeedRandom(
        calcmod::SeedText("TALLYPOP test notice", "01-02-1990", "10:20:30", " 37230"),
        calcmod::RandomStateRef(s.RandomState));
    std::copy(std::begin(s.RandomState), std::end(s.RandomState), copy.begin());
  }
  // Drawing through this reference uses up the copy and not the engine's state. A second draw
  // would therefore give the next value, so each test computes its expected number once.
  calcmod::RandomStateRef Copy() { return calcmod::RandomStateRef(copy); }
  // Uses the conversion without the leading blank, since it is compared with trimmed display text.
  static std::string Shown(double value) { return calcmod::NumberToTextNoBlank(value); }

  std::array<int32_t, calcmod::RANDOM_STATE_SIZE> copy{};
};

TEST_F(RandomKeys, RangedBetweenMinAndMax) {
  Keys(ExtraKeys("Stats 10 Rnd"));
  // The value on the display when Rnd is pressed becomes the proposed minimum, and = accepts it.
  // The maximum has no proposal and must be typed.
  EXPECT_EQ(DisplayTrimmed(), "Min = 10");
  Keys("=");
  EXPECT_EQ(DisplayTrimmed(), "Max =");
  Keys("20 =");
  const double expected = calcmod::RangedRandom(10, 20, Copy());
  EXPECT_EQ(DisplayTrimmed(), Shown(expected));
  EXPECT_GE(s.DisplayValue, 10);
  EXPECT_LE(s.DisplayValue, 20);
  // After the draw the mode and the prompt are both back at 0, so the next = is an ordinary one.
  EXPECT_EQ(s.RandomMode, 0);
  EXPECT_EQ(s.RandomPrompt, 0);
}

TEST_F(RandomKeys, ExponentialWithItsMean) {
  // A second Rnd at the open prompt selects the next generator and keeps the 3 as its parameter.
  // This one needs no second parameter, so a single = draws.
  Keys(ExtraKeys("Stats 3 Rnd Rnd"));
  EXPECT_EQ(DisplayTrimmed(), "\xA4 = 3");
  Keys("=");
  EXPECT_EQ(DisplayTrimmed(), Shown(calcmod::ExponentialRandom(3, Copy())));
}

TEST_F(RandomKeys, NormalWithMeanAndDeviation) {
  Keys(ExtraKeys("Stats 5 Rnd Rnd Rnd"));
  EXPECT_EQ(DisplayTrimmed(), "\xA4 = 5");
  // The first = accepts 5 as the mean, and the 2 typed at the following prompt is the deviation.
  Keys("= 2 =");
  EXPECT_EQ(DisplayTrimmed(), Shown(calcmod::NormalRandom(5, 2, Copy())));
}

// The deviation of the array, computed at the "sd = " prompt, draws around
// the array's mean, not around the value the generator was selected with.
TEST_F(RandomKeys, DeviationOfTheArrayDrawsAroundItsMean) {
  Keys(ExtraKeys("Stats Edit 1 = 2 = 6 = Edit Edit Edit 100 Rnd Rnd Rnd ="));
  EXPECT_EQ(DisplayTrimmed(), "sd =");
  EXPECT_EQ(s.RandomParamA, 100);
  Keys(ExtraKeys("Sum Sum ="));
  // The mean of 1, 2 and 6 is 3 and replaces the 100. The squared distances 4 + 1 + 9 give 14, and
  // 14 / 2 = 7, whose root is the deviation.
  EXPECT_EQ(s.RandomParamA, 3);
  EXPECT_DOUBLE_EQ(s.RandomParamB, std::sqrt(7.0));
  EXPECT_EQ(DisplayTrimmed(), Shown(calcmod::NormalRandom(3, s.RandomParamB, Copy())));
  EXPECT_EQ(s.RandomPrompt, 0);
}

TEST_F(RandomKeys, TheFourthPressSwitchesTheGeneratorOff) {
  const char* messages[] = {"Defined Ranged Random", "Exp Distributed Random",
                            "Normal Curve Random", "Random Generator Off"};
  Keys("Stats 5");
  for (const char* message : messages) {
    Keys(ExtraKeys("Rnd"));
    // Counting over the whole log right after each press shows that the message came with that
    // press and was logged once, not merely that it appears somewhere.
    EXPECT_EQ(std::count_if(logger.steps.begin(), logger.steps.end(),
                            [&](const LoggedStep& st) {
                              return st.displayLine.find(message) != std::string::npos;
                            }),
              1)
        << message;
  }
  EXPECT_EQ(s.RandomMode, 0);
  // Going through the generators without a draw must leave the original number on the display.
  EXPECT_EQ(DisplayTrimmed(), "5");
}

TEST_F(RandomKeys, TheSameSeedDrawsTheSameValues) {
  Keys(ExtraKeys("Stats 1 Rnd = 1000 ="));
  const std::string first = DisplayTrimmed();
  // The first draw has advanced the engine's state, so the saved start is written back. Without
  // this the second run would continue the sequence and show another number.
  std::copy(copy.begin(), copy.end(), std::begin(s.RandomState));
  Keys(ExtraKeys("C C 1 Rnd = 1000 ="));
  EXPECT_EQ(DisplayTrimmed(), first);
}

}  // namespace
}  // namespace engine
