// Number entry: the limits of the typed texts and the parts of a complex entry.

#include <string>

#include "engine_fixture.h"

namespace engine {
namespace {

struct PromptCase {
  const char* keys;
  FieldText CalcState::*text;
  const char* typed;
};

class PromptTextTest : public EngineTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PromptTextTest, KeepsItsLimit) {
  Keys(GetParam().keys);
  EXPECT_EQ((s.*GetParam().text).view(), GetParam().typed) << GetParam().keys;
}

// A point is a character like any other: at the limit it is refused too.
INSTANTIATE_TEST_SUITE_P(
    Limits, PromptTextTest,
    ::testing::Values(
        PromptCase{"LogN 1234567890123456 .", &CalcState::LogBaseText, "1234567890123456"},
        PromptCase{"LogN 123456789012345 . 6", &CalcState::LogBaseText, "123456789012345."},
        PromptCase{"2 x^y 12345678901234567 .", &CalcState::PowerText, "12345678901234567"},
        PromptCase{"2 root 12345678901234567 . 8", &CalcState::RootText, "12345678901234567"},
        PromptCase{"2 x^y 1.5 .", &CalcState::PowerText, "1.5"},
        // In complex mode pi goes into the imaginary part of a complex index.
        PromptCase{"Complex 4 root root 1 i pi", &CalcState::RootText, "1+3.141593i"},
        PromptCase{"Complex 4 root root pi", &CalcState::RootText, "3.141593"},
        PromptCase{"Complex 4 root pi", &CalcState::RootText, "3.141593"}));

struct DecimalsCase {
  const char* keys;
  int decimals;
};

class EntryDecimalsTest : public EngineTest, public ::testing::WithParamInterface<DecimalsCase> {};

// The = key reads the decimals of the entry, so that the accumulator is
// rounded to what is shown; an exponent moves the point.
TEST_P(EntryDecimalsTest, CountsTheShownDecimals) {
  Keys(GetParam().keys);
  EXPECT_EQ(s.EntryDecimals, GetParam().decimals) << GetParam().keys;
  EXPECT_DOUBLE_EQ(s.Accumulator, s.DisplayValue) << GetParam().keys;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EntryDecimalsTest,
    ::testing::Values(DecimalsCase{"1.25 =", 2}, DecimalsCase{"1.5 Exp 20 +/- =", 21},
                      DecimalsCase{"1.5 Exp 3 =", 0}, DecimalsCase{"1.5 Exp =", 1},
                      // Beyond the double range the value is 0 and the count is capped.
                      DecimalsCase{"1 Exp 999 +/- =", 340}));

}  // namespace
}  // namespace engine
