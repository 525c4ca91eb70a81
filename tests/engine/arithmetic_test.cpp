// Chains without precedence, parentheses, functions and their error lines.

#include <string>

#include "engine_fixture.h"

namespace engine {
namespace {

struct Case {
  const char* keys;
  const char* display;  // the display line, blanks trimmed
};

class ArithmeticTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ArithmeticTest, ShowsResult) {
  Keys(GetParam().keys);
  EXPECT_EQ(DisplayTrimmed(), GetParam().display) << GetParam().keys;
  EXPECT_EQ(DisplayAttr(), 14);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, ArithmeticTest,
    ::testing::Values(Case{"2 + 3 x 4 =", "20"}, Case{"2 + 3 x 4 = =", "20"}, Case{"5 x =", "5"},
                      Case{"5 x 0 =", "0"}, Case{"10 - 4 =", "6"}, Case{"1 / 4 =", ".25"},
                      Case{"7 - 9 =", "-2"}, Case{"2 x ( 3 + 4 ) =", "14"},
                      Case{"( 2 + 3 ) x 4 =", "20"}, Case{"2 x ( 3 + ( 1 + 1 ) ) =", "10"},
                      Case{"100 Log10", "2"}, Case{"1 Loge", "0"}, Case{"8 LogN 2 =", "3"},
                      Case{"2 x^y 10 =", "1024"}, Case{"27 root 3 =", "3"}, Case{"4 1/n", ".25"},
                      Case{"1.5 Exp 12 +/-", "1.5D-12"}, Case{"30 SIN", ".5"},
                      Case{"1 ARC TAN", "45"}, Case{"3 +/-", "-3"},
                      Case{"2 + pi =", "5.14159265358979"}, Case{"12 BS", "1"},
                      Case{"C", "Clear Entry"},
                      // Without a left operand the = key shows the entry alone.
                      Case{"0 + 1 =", "1"}, Case{"5 - 5 = + 3 =", "3"}, Case{"2 + C C 4 =", "4"},
                      Case{"Fix 2 = C C 0 + 3 =", "3.00"}, Case{"- 5 =", "5"},
                      Case{"C C x ( 3 + 4 ) =", "7"}, Case{"2 + ( - 3 ) =", "5"}));

// A 0 that is typed, computed or recalled is an operand like any other; only
// an operand that was never entered is missing.
INSTANTIATE_TEST_SUITE_P(
    ZeroOperands, ArithmeticTest,
    ::testing::Values(
        Case{"5 - 0 =", "5"}, Case{"5 + 0 =", "5"}, Case{"0 - 5 =", "-5"}, Case{"0 + 3 =", "3"},
        Case{"3 x 0 =", "0"}, Case{"0 x 5 =", "0"}, Case{"0 / 4 =", "0"}, Case{"0 =", "0"},
        Case{"8 - 8 = + 2 =", "2"}, Case{"8 - 8 = - 2 =", "-2"}, Case{"2 + 3 C 0 =", "2"},
        // A zero in the middle of a chain.
        Case{"1 + 2 - 3 x 4 + 5 =", "5"}, Case{"1 + 2 - 3 + 0 x 4 + 5 =", "5"},
        // Parentheses around or after a zero.
        Case{"2 x ( 0 + 3 ) =", "6"}, Case{"( 5 - 5 ) x 3 =", "0"}, Case{"2 x ( 0 x 3 ) =", "0"},
        Case{"0 - ( 2 + 3 ) =", "-5"}, Case{"0 x ( 3 + 4 ) =", "0"}, Case{"( 2 + 3 ) - 0 =", "5"},
        Case{"( 2 + 3 ) x 0 =", "0"}, Case{"( 0 ) x 5 =", "0"},
        // A zero base, exponent or function result.
        Case{"0 x^y 2 =", "0"}, Case{"5 + 0 x^y 3 =", "5"}, Case{"2 x^y 0 =", "1"},
        Case{"0 root 2 =", "0"}, Case{"5 - 0 root 2 =", "5"}, Case{"5 - 0 SIN =", "5"},
        // Hex keeps a negative result in 16 bits.
        Case{"Hex 0 - 1 =", "FFFF"}, Case{"Hex 5 - 0 =", "5"},
        // A memory holding 0 (3 is stored, then exchanged for a typed 0).
        Case{"3 Sto C 0 Exc C C 5 x Rcl =", "0"}, Case{"3 Sto C 0 Exc C C 5 - Rcl =", "5"},
        Case{"3 Sto C 0 Exc C C 5 + Exc =", "5"}, Case{"3 Sto C C 5 + 0 Exc =", "8"}));

// A parenthesis holding a single value is that value, whatever operator
// stands before it.
INSTANTIATE_TEST_SUITE_P(
    SingleValueParentheses, ArithmeticTest,
    ::testing::Values(Case{"2 x ( 3 ) =", "6"}, Case{"8 / ( 2 ) =", "4"}, Case{"2 + ( 3 ) =", "5"},
                      Case{"10 - ( 4 ) =", "6"}, Case{"( 3 ) x 2 =", "6"},
                      Case{"2 x ( ( 3 ) ) =", "6"}, Case{"2 x ( 3 + 4 ) =", "14"},
                      Case{"2 x ( 0 + 3 ) =", "6"}, Case{"( 5 - 5 ) x 3 =", "0"},
                      Case{"2 x ( 3 ) + 1 =", "7"}, Case{"2 x ( 100 Log10 ) =", "4"},
                      Case{"2 x ( 3 ) = + 1 =", "7"}, Case{"2 x ( 3 ) x ( 4 ) =", "24"},
                      Case{"2 x ( 3 ) )", "6"}, Case{"2 x ( 3 x^y 2 ) =", "18"},
                      Case{"2 x ( 8 root 3 ) =", "4"}, Case{"2 x ( 8 LogN 2 ) =", "6"},
                      Case{"Hex 2 x ( A ) =", "14"}, Case{"2 x ( 3 + 4 ) x ( 2 ) =", "28"}));

// Inside parentheses Hex, Oct and Bin read every entry in their base, as the
// chain outside does; the decimal modes read decimal text. (Bin starts with C:
// its 16 shown zeros leave no room for a typed digit.)
INSTANTIATE_TEST_SUITE_P(
    BaseParentheses, ArithmeticTest,
    ::testing::Values(Case{"Hex ( 3 + A ) =", "D"}, Case{"Hex 2 x ( 3 + A ) =", "1A"},
                      Case{"Hex ( F ) + 1 =", "10"}, Case{"Oct ( 7 + 1 ) =", "10"},
                      Case{"Bin C ( 1 + 1 ) x 11 =", "0000000000000110"},
                      Case{"Hex C ( 0 + A ) =", "A"}, Case{"Hex ( A - A ) + F =", "F"},
                      Case{"Hex ( B - A ) x F =", "F"}, Case{"Hex ( A + B ) )", "15"},
                      Case{"Hex 2 x ( 1 + ( 3 + A ) ) =", "1C"}, Case{"Hex ( A ) x ( B ) =", "6E"},
                      Case{"Oct ( 1 + 17 ) =", "20"},
                      Case{"Bin C ( 1 + 10 ) =", "0000000000000011"}, Case{"2 x ( 3 + 4 ) =", "14"},
                      Case{"( 3 ) x 2 =", "6"}));

// An operator key completes a power, root index or logarithm base being typed
// before it goes on, just as = does.
INSTANTIATE_TEST_SUITE_P(
    TypedArgumentsByOperator, ArithmeticTest,
    ::testing::Values(Case{"2 x^y 10 +", "1024"}, Case{"2 x^y 10 + 1 =", "1025"},
                      Case{"2 x^y 10 =", "1024"}, Case{"3 + 2 x^y 10 +", "1027"},
                      Case{"3 + 2 x^y 10 =", "1027"}, Case{"2 x^y 10 - 24 =", "1000"},
                      Case{"2 x^y 3 x 2 =", "16"}, Case{"2 x^y 3 / 2 =", "4"},
                      Case{"8 root 3 +", "2"}, Case{"8 root 3 + 1 =", "3"}, Case{"8 root 3 =", "2"},
                      Case{"10 - 8 root 3 =", "8"}, Case{"10 - 8 root 3 -", "8"},
                      Case{"8 LogN 2 +", "3"}, Case{"8 LogN 2 + 1 =", "4"}, Case{"8 LogN 2 =", "3"},
                      Case{"10 x 8 LogN 2 x", "30"}, Case{"10 x 8 LogN 2 =", "30"}));

struct ErrorCase {
  const char* keys;
  const char* line;  // the whole 25 characters
};

class ErrorLineTest : public EngineTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorLineTest, ShowsRedErrorLine) {
  Keys(GetParam().keys);
  EXPECT_EQ(DisplayLine(), GetParam().line) << GetParam().keys;
  EXPECT_EQ(DisplayAttr(), 12);
  EXPECT_TRUE(s.DisplayText.empty());
  // The next digit writes the line in yellow again, right-justified.
  Type("7");
  EXPECT_EQ(DisplayLine(), std::string(24, ' ') + "7");
  EXPECT_EQ(DisplayAttr(), 14);
}

INSTANTIATE_TEST_SUITE_P(
    Functions, ErrorLineTest,
    ::testing::Values(ErrorCase{"2 ARC SIN", " Error 5: -1 >= x >= +1  "},
                      ErrorCase{"1 ARC HYP TAN", " Error 11: -1 >= x >= +1 "},
                      ErrorCase{"0 Loge", " Error 5: LogE(x) x <= 0 "},
                      ErrorCase{"0 Log10", " Error 5: Log10(x) x <= 0"},
                      ErrorCase{"5 LogN 0 =", " Error 5: LogN(x) n <= 0 "},
                      ErrorCase{"2 +/- root 2 =", " Error 5: x\xFBn where x<=0 "},
                      ErrorCase{".5 ARC HYP COS", " Error 5: where x <= +1  "},
                      ErrorCase{"1 ARC HYP TAN", " Error 11: -1 >= x >= +1 "},
                      ErrorCase{"0 1/n", " Error 11: Division by 0 "},
                      ErrorCase{"7 / 0 =", " Error 11: Division by 0 "},
                      ErrorCase{"1 / 0 =", " Error 11: Division by 0 "},
                      ErrorCase{"0 / 0 =", " Error 11: Division by 0 "},
                      ErrorCase{"6 / ( 3 - 3 ) =", " Error 11: Division by 0 "},
                      ErrorCase{"6 / ( 0 ) =", " Error 11: Division by 0 "},
                      ErrorCase{"2 +/- x^y .5 +", " Error 5:  Illegal Call  "},
                      ErrorCase{"8 root 0 +", " Error 11: x\xFBn where x<=0"},
                      ErrorCase{"8 LogN 0 +", " Error 5: LogN(x) n <= 0 "},
                      ErrorCase{"8 root 0 =", " Error 11: x\xFBn where x<=0"},
                      ErrorCase{"1 Exp 300 x 1 Exp 300 =", " Error 6:  OverFlow      "}));

TEST_F(EngineTest, ErrorLeavesFunctionCodeMinusOneAndBeeps) {
  Keys("0 Loge");
  // The key handler's common end is skipped: the error stays for the next key.
  EXPECT_EQ(s.FunctionCode, -1);
  EXPECT_FALSE(s.RedisplayFlag || s.ShowOnlyFlag || s.RoundEntryFlag);
}

TEST_F(EngineTest, ParenthesesStopAtEight) {
  for (int i = 0; i < 9; ++i) Press(OPEN_PAREN_KEY);
  EXPECT_EQ(s.ParenDepth, 8);
  EXPECT_EQ(StatusLine().substr(23, 6), " (8)  ");
}

TEST_F(EngineTest, ClearOnceIsEntryTwiceIsAll) {
  Keys("5 + 3 C");
  EXPECT_EQ(logger.steps.back().displayLine, std::string(14, ' ') + "Clear Entry");
  Press(CLEAR_KEY);
  EXPECT_EQ(logger.steps.back().displayLine, std::string(16, ' ') + "CLear all");
  EXPECT_EQ(s.Accumulator, 0);
  // Clear, digit, Clear is Clear Entry twice.
  Keys("C 4 C");
  EXPECT_EQ(logger.steps.back().displayLine, std::string(14, ' ') + "Clear Entry");
}

TEST_F(EngineTest, ClearAllKeepsMemoryStatsAndFix) {
  Keys("9 Sto Fix 2 = 1 + 2");
  s.StatArray[0] = 1;
  s.StatArray[1] = 4;
  Keys("C C");
  EXPECT_EQ(s.MemoryValue, 9);
  EXPECT_EQ(s.FixDigits, 2);
  EXPECT_EQ(s.StatArray[0], 1);
  EXPECT_EQ(s.ParenDepth, 0);
}

TEST_F(EngineTest, ExchangingATypedZeroStoresZero) {
  Keys("3 Sto C C 5 + 0 Exc");
  EXPECT_EQ(s.MemoryValue, 0);
  EXPECT_TRUE(s.MemoryUsed);
  EXPECT_EQ(DisplayTrimmed(), "3");
  // Without an entry Exc takes the accumulator.
  Keys("C C 4 Sto C C 6 + Exc");
  EXPECT_EQ(s.MemoryValue, 6);
  EXPECT_EQ(DisplayTrimmed(), "4");
}

TEST_F(EngineTest, ClearAllForgetsAZeroLeftOperand) {
  EXPECT_FALSE(s.LeftOperand);
  Keys("0 -");
  EXPECT_TRUE(s.LeftOperand);
  // 0 - 4 would give -4: after CLear all the 4 starts a new chain.
  Keys("C C");
  EXPECT_FALSE(s.LeftOperand);
  Keys("4 =");
  EXPECT_EQ(DisplayTrimmed(), "4");
}

TEST_F(EngineTest, OperatorsHandTheirSymbolToTheLog) {
  Keys("2 + 3 =");
  ASSERT_GE(logger.steps.size(), 2u);
  // The + key logs the entry 2; the = key logs 3 with the "+" of the step before.
  EXPECT_EQ(logger.steps[0].displayLine, std::string(24, ' ') + "2");
  EXPECT_EQ(logger.steps[1].tapeOperator, "+");
  EXPECT_EQ(logger.steps[1].displayLine, std::string(24, ' ') + "3");
  EXPECT_EQ(DisplayTrimmed(), "5");
}

}  // namespace
}  // namespace engine
