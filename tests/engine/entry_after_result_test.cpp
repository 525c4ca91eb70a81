// A digit, the point or pi right after a completed result starts a new entry;
// an operator takes the result; Backspace and Exp edit it, +/- negates it.

#include <iterator>
#include <string>
#include <utility>

#include "engine_fixture.h"

namespace engine {
namespace {

struct Case {
  const char* keys;
  const char* display;  // the display line, blanks trimmed
};

class EntryAfterResultTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(EntryAfterResultTest, ShowsResult) {
  Keys(GetParam().keys);
  EXPECT_EQ(DisplayTrimmed(), GetParam().display) << GetParam().keys;
}

INSTANTIATE_TEST_SUITE_P(
    NewEntry, EntryAfterResultTest,
    ::testing::Values(Case{"2 + 3 = 7 + 1 =", "8"}, Case{"4 + 5 = ( 1 + 2 ) x 3 =", "9"},
                      Case{"7 x 3 = .5 + 1 =", "1.5"}, Case{"4 root 2 = 5 + 1 =", "6"},
                      Case{"2 + 3 = 7", "7"}, Case{"12.5 = 3 x 7 =", "21"},
                      Case{"100 Log10 7 + 1 =", "8"}, Case{"1 Loge 5", "5"},
                      Case{"4 1/n 2 + 1 =", "3"}, Case{"30 SIN 9", "9"}, Case{"180 toRad 2", "2"},
                      Case{"5 Sto C C 2 + Rcl 3 =", "5"}, Case{"2 + 3 = pi", "3.14159265358979"},
                      Case{"2 + 3 = Fix 0 = pi", "3"}, Case{"Hex 5 + 3 = A", "A"},
                      Case{"Hex 5 + 3 = 1 + 1 =", "2"}, Case{"Oct 5 + 2 = 8 1", "1"},
                      Case{"Bin C 1 + 1 = 1", "1"}, Case{"Complex 1 + 2 = 3 + 1 =", "4+0i"},
                      Case{"Complex 1 + 2 = 3", "3"},
                      // Keys that leave the value alone keep it a result.
                      Case{"2 + 3 = Sto 7", "7"}, Case{"2 + 3 = LPT LPT 7", "7"}));

INSTANTIATE_TEST_SUITE_P(
    ResultStaysTheValue, EntryAfterResultTest,
    ::testing::Values(Case{"2 + 3 = x 4 =", "20"}, Case{"2 + 3 = + 1 =", "6"},
                      Case{"2 + 3 = 7 =", "7"}, Case{"2 + 3 = 7 BS BS + 1 =", "6"},
                      // Backspace and Exp edit the result: digits then go on from it.
                      Case{"12 + 3 = BS 4", "14"}, Case{"12 + 3 = BS 4 =", "14"},
                      Case{"12 + 3 = BS 4 + 1 =", "15"}, Case{"12 + 3 = Exp 2 =", "1500"},
                      // +/- negates the result, which stays a result.
                      Case{"12 + 3 = +/-", "-15"}, Case{"12 + 3 = +/- + 1 =", "-14"},
                      Case{"12 + 3 = +/- 4", "4"}));

// Entry in the middle of a number still appends, as before.
INSTANTIATE_TEST_SUITE_P(TypingGoesOn, EntryAfterResultTest,
                         ::testing::Values(Case{"1 2 . 5", "12.5"}, Case{"2 + 1 2", "12"},
                                           Case{"1.5 Exp 1 2", "1.5D+12"},
                                           Case{"2 x^y 1 0 =", "1024"}));

// The tape shows what was typed, not the result glued to it.
TEST_F(EngineTest, TapeAfterResultShowsTheNewEntry) {
  Keys("2 + 3 = 7 + 1 =");
  const std::pair<const char*, const char*> expected[] = {
      {"2", ""}, {"3", "+"}, {"7", "="}, {"1", "+"}};
  ASSERT_EQ(logger.steps.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(logger.steps[i].displayLine, std::string(24, ' ') + expected[i].first) << i;
    EXPECT_EQ(logger.steps[i].tapeOperator, expected[i].second) << i;
  }
}

}  // namespace
}  // namespace engine
