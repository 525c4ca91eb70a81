// The key handler's dispatch: keys that do not apply leave no trace, the ways
// out, and the common end.

#include <string>

#include "engine_fixture.h"
#include "extra_keys.h"

namespace engine {
namespace {

struct IgnoredCase {
  const char* setup;
  const char* key;
};

class IgnoredKeyTest : public EngineTest, public ::testing::WithParamInterface<IgnoredCase> {};

// No message, no log line, no new LastKeyCode: the key returns at once.
TEST_P(IgnoredKeyTest, LeavesNoTrace) {
  Keys(ExtraKeys(GetParam().setup));
  const std::string line = DisplayLine();
  const std::string status = StatusLine();
  const std::string text = s.DisplayText.str();
  const int16_t last = s.LastKeyCode;
  const std::size_t steps = logger.steps.size();
  Keys(ExtraKeys(GetParam().key));
  const std::string what = std::string(GetParam().setup) + " | " + GetParam().key;
  EXPECT_EQ(DisplayLine(), line) << what;
  EXPECT_EQ(StatusLine(), status) << what;
  EXPECT_EQ(s.DisplayText.view(), text) << what;
  EXPECT_EQ(s.LastKeyCode, last) << what;
  EXPECT_EQ(logger.steps.size(), steps) << what;
}

INSTANTIATE_TEST_SUITE_P(
    NotInThisMode, IgnoredKeyTest,
    ::testing::Values(IgnoredCase{"5", "n!"}, IgnoredCase{"5", "Sum"}, IgnoredCase{"5", "Ari"},
                      IgnoredCase{"Complex 5", "SIN"}, IgnoredCase{"Complex 5", "Log10"},
                      IgnoredCase{"Complex 5", "LogN"}, IgnoredCase{"Complex 5", "("},
                      IgnoredCase{"Complex 5", "Fix"}, IgnoredCase{"Complex", "Complex"},
                      IgnoredCase{"Stats", "Stats"}, IgnoredCase{"5", "toDeg"},
                      IgnoredCase{"Hex 5", "toGrad"}, IgnoredCase{"Hex 5", "Fix"},
                      IgnoredCase{"Hex 5", "Log10"}, IgnoredCase{"Hex 5", "+/-"},
                      IgnoredCase{"Hex 5", "Exp"}, IgnoredCase{"5", "A"},
                      IgnoredCase{"Bin C 1", "."}, IgnoredCase{"Date", "Rcl"},
                      IgnoredCase{"7 Sto Time", "Exc"}, IgnoredCase{"5", ")"},
                      IgnoredCase{"0 Sto", "Sto"}, IgnoredCase{"LogN", "LogN"},
                      IgnoredCase{"2 x^y", "root"}, IgnoredCase{"2 root", "x^y"}));

// Rcl and Exc with an empty memory are no-ops that still end as a key.
TEST_F(EngineTest, EmptyMemoryKeysStillEndTheKey) {
  for (int key : {RCL_KEY, EXC_KEY}) {
    Keys("C C 5");
    Press(key);
    EXPECT_EQ(s.LastKeyCode, key);
    EXPECT_EQ(DisplayTrimmed(), "5");
  }
}

TEST_F(EngineTest, LeaveAndRemoveSetOneRequestEach) {
  Press(LEAVE_KEY);
  EXPECT_TRUE(s.SleepRequest);
  EXPECT_FALSE(s.RemoveRequest);
  s.SleepRequest = false;
  Press(REMOVE_KEY);
  EXPECT_TRUE(s.RemoveRequest);
  EXPECT_FALSE(s.SleepRequest);
}

TEST_F(EngineTest, HistoryViewTakesOnlyItsKeys) {
  Keys(ExtraKeys("5 Hist"));
  ASSERT_TRUE(s.HistoryView);
  const std::size_t steps = logger.steps.size();
  // Leave, digits and Backspace do nothing while the view is open.
  Press({LEAVE_KEY, DIGIT_7_KEY, BACKSPACE_KEY});
  EXPECT_FALSE(s.SleepRequest);
  EXPECT_EQ(logger.steps.size(), steps);
  Keys("+ -");
  EXPECT_EQ(logger.scrolls, 2);
  Keys(ExtraKeys("Hist"));
  EXPECT_FALSE(s.HistoryView);
}

TEST_F(EngineTest, CommonEndSetsOperatorSymbolAndClearsTheFunction) {
  Keys("2 x 3 -");
  EXPECT_EQ(s.TapeOperator.view(), "-");
  EXPECT_EQ(s.LastKeyCode, MINUS_KEY);
  Keys("4 SIN");
  EXPECT_EQ(s.FunctionCode, 0);
  EXPECT_EQ(s.LastKeyCode, SIN_KEY);
  // A key that is not an operator keeps the symbol for the logger.
  EXPECT_EQ(s.TapeOperator.view(), "<->");
}

}  // namespace
}  // namespace engine
