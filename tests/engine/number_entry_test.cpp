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

}  // namespace
}  // namespace engine
