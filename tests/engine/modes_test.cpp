// Bases, Fix, memory, paste, complex numbers and the status line.

#include <string>

#include "engine_fixture.h"
#include "extra_keys.h"

namespace engine {
namespace {

// Drives the calculator engine with key sequences and checks the display, the state, the status
// line, the log steps and the paste texts that result. Table rows run through one shared body per
// fixture, which presses the row's keys and compares the outcome; the single tests that follow
// also read the state s and the logger directly. googletest builds a fresh fixture for every row
// and test, so nothing carries over between them, while successive Keys calls within one test
// continue from the same state.
struct Case {
  const char* keys;
  const char* display;
};

class ModeTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ModeTest, ShowsResult) {
  Keys(GetParam().keys);
  EXPECT_EQ(DisplayTrimmed(), GetParam().display) << GetParam().keys;
}

// Digits a base can't take are dropped: the ninth in Hex, 8 and 9 in Oct. A negative result in Hex
// is raised by 65536, so 1 - 2 gives FFFF, but a decimal -1 taken into Hex overflows, while Bin
// shows it as sixteen ones. Where an operation is pending, as in Hex 5 + 3 Float, the typed 3 wins
// over the operand 5.
INSTANTIATE_TEST_SUITE_P(
    Bases, ModeTest,
    ::testing::Values(Case{"255 Hex", "FF"}, Case{"Hex FF Deg", "255"}, Case{"Hex FF + 1 =", "100"},
                      Case{"Hex 123456789", "12345678"}, Case{"Oct 7 8 9", "7"},
                      Case{"Oct 777 Deg", "511"}, Case{"5 Bin", "0000000000000101"},
                      Case{"Bin C 1 2 0 1", "101"}, Case{"Hex C 1 - 2 =", "FFFF"},
                      Case{"1 +/- Hex", "Error 6:  OverFlow"},
                      Case{"1 +/- Bin", "1111111111111111"}, Case{"Hex FF Bin", "0000000011111111"},
                      Case{"Bin C 101 Oct", "5"},
                      // Back to decimal, the entry on the display is the value.
                      Case{"Bin C 101 Deg", "5"}, Case{"Hex 5 + 3 Float", "3"},
                      Case{"Oct 5 + 7 Stats", "7"}, Case{"5 + 30 Float", "30"}));

// Without an entry toDeg leaves the display empty. Hex 5A is 90 degrees: toRad gives pi/2 as a
// decimal, but toGrad leaves 5A standing, where a converted 100 would read 64. In 5 + 9 +/-
// toGrad, -9 degrees become -10 grads.
INSTANTIATE_TEST_SUITE_P(
    Angles, ModeTest,
    ::testing::Values(Case{"180 toRad", "3.14159265358979"}, Case{"180 toGrad", "200"},
                      Case{"100 toGrad toDeg", "100"}, Case{"100 toGrad toRad toDeg", "100"},
                      // The typed entry is converted, not the operand left behind.
                      Case{"5 + 90 toGrad", "100"}, Case{"5 + 9 +/- toGrad", "-10"},
                      Case{"Hex 5A toRad", "1.5707963267949"}, Case{"Hex 5A toGrad", "5A"},
                      Case{"toDeg", ""}));

// Halves round upward, not away from zero: 2.5 becomes 3 and -2.5 becomes -2. With two decimals
// fixed, a third typed decimal is refused, so 1.25 stays when 7 follows. In the open prompt 6
// after 1 is refused because 16 is out of range.
INSTANTIATE_TEST_SUITE_P(
    Fix, ModeTest,
    ::testing::Values(Case{"12 Fix 2 =", "12.00"}, Case{"3.14159 Fix 2 =", "3.14"},
                      Case{"2.999 Fix 2 =", "3.00"}, Case{"2.5 Fix 0 =", "3"},
                      Case{"2.5 +/- Fix 0 =", "-2"}, Case{"Fix 2 = C 1.25 7", "1.25"},
                      Case{"Fix 3 = C 1.5 +/-", "-1.500"}, Case{"Fix 2 = C 1 / 3 =", ".33"},
                      Case{"Fix 1 6", "Fixed = 1"}, Case{"Fix 2 = C 1.25 Exp 3", "1.25D+3"}));

// A mode key ends the chain and an open Fix entry: what is typed next is a
// new entry, and = takes it.
INSTANTIATE_TEST_SUITE_P(
    AfterModeKey, ModeTest,
    ::testing::Values(Case{"Fix Stats 4 = C 12 + 3 =", "15"},
                      Case{"Fix Stats 4 = C 1 / 3 =", ".333333333333333"},
                      Case{"Fix Float 4 = C 1 / 8 =", ".125"}, Case{"Fix Hex 4 4 4 4 4", "44444"},
                      Case{"8 / 2 = Float 5 =", "45"}, Case{"8 / 2 = Stats 5 =", "45"},
                      Case{"8 / 2 = Deg 5 =", "45"}, Case{"8 / 2 = Hex 5 =", "45"},
                      Case{"Hex 8 / 2 = Oct 5 =", "45"}));

// Oct's 8 and 9 are keys like any other: the Clear after them is a second
// Clear Entry, and the pending 5 + survives.
INSTANTIATE_TEST_SUITE_P(OctDigits, ModeTest,
                         ::testing::Values(Case{"Oct 5 + C 8 C 3 =", "10"},
                                           Case{"Oct 5 + C 9 C 3 =", "10"}));

// Below -65536 the raised value is still negative and shows as its 32-bit
// two's complement; beyond 32 bits it overflows.
INSTANTIATE_TEST_SUITE_P(
    NegativeBaseResults, ModeTest,
    ::testing::Values(Case{"Hex 1 - 11170 =", "FFFFEE91"}, Case{"Oct 1 - 210560 =", "37777767221"},
                      Case{"Hex 1 - 10002 =", "FFFFFFFF"}, Case{"Hex 1 - 10001 =", "0"},
                      Case{"Hex 1 - 2 =", "FFFF"},
                      Case{"Hex 0 - 7FFFFFFF - 7FFFFFFF =", "Error 6:  OverFlow"},
                      // The shown text reads back as the result it shows.
                      Case{"Hex 1 - 11170 = =", "FFFFEE91"},
                      Case{"Hex 1 - 11170 = + 1 =", "FFFFEE92"},
                      Case{"Hex 1 - 11170 = Deg", "-69999"}, Case{"Oct 1 - 210560 = Deg", "-69999"},
                      Case{"Hex FFFFFFFF + 1 =", "0"}));

// Exc swaps: with 7 stored and 3 typed it shows 7, and a following Rcl shows 3. Binary 101 comes
// back with sixteen digits, unlike the typed entry. In an open Power prompt Rcl fills the prompt
// instead of the display entry.
INSTANTIATE_TEST_SUITE_P(
    Memory, ModeTest,
    ::testing::Values(Case{"7 Sto C C Rcl", "7"}, Case{"7 Sto C 3 Exc", "7"},
                      Case{"7 Sto C 3 Exc Rcl", "3"}, Case{"Hex FF Sto C C Rcl", "FF"},
                      Case{"Bin C 101 Sto C C Rcl", "0000000000000101"},
                      Case{"Complex 1 i 2 Sto C C Rcl", "1+2i"}, Case{"2 Sto x^y Rcl", "Power = 2"},
                      // A typed 0 is exchanged as a value; without
                      // an entry the accumulator is.
                      Case{"5 Sto C C 7 + 0 Exc", "5"}, Case{"5 Sto C C 7 + 0 Exc Rcl", "0"},
                      Case{"5 Sto C C 7 + Exc Rcl", "7"}));

// Backspace takes away digits of the imaginary part but stops at the i, so 3+4i and 3+i both end
// as 3+i. The product is (3 - 8) + (4 + 6)i. The error text is split into two literals because a
// hex escape takes every hex digit that follows: joined, \xF1 would swallow the 0.
INSTANTIATE_TEST_SUITE_P(Complex, ModeTest,
                         ::testing::Values(Case{"Complex 1 i 2 + 3 i 4 =", "4+6i"},
                                           Case{"Complex 3 i 4 BS", "3+i"},
                                           Case{"Complex 3 i BS", "3+i"},
                                           Case{"Complex 1 i 2 x 3 i 4 =", "-5+10i"},
                                           Case{"Complex 1 i 1 1/n", ".5-.5i"},
                                           Case{"Complex 0 i 0 1/n",
                                                "Error 11: complex <> \xF1"
                                                "0\xF1"}));

struct FixEndCase {
  const char* key;
  // -1 goes with a floating display, 0 with the integer bases and with Date and Time.
  int16_t fixDigits;
  const char* statusFix;  // the Fix field of the status line
};

class FixEntryEnd : public EngineTest, public ::testing::WithParamInterface<FixEndCase> {};

// Every key that sets FixDigits ends an open Fix entry first and redraws the
// status line; the digits typed afterwards never reach FixDigits.
TEST_P(FixEntryEnd, KeyThatSetsFixDigitsEndsTheEntry) {
  // No = follows the 1, so the Fix entry is still open when the key under test arrives.
  Keys(ExtraKeys(std::string("Fix 1 ") + GetParam().key));
  EXPECT_FALSE(s.FixPrompt);
  EXPECT_EQ(s.FixDigits, GetParam().fixDigits);
  EXPECT_EQ(StatusLine().substr(18, 5), GetParam().statusFix) << StatusLine();
  // Digits reaching a Fix entry that was still open would change FixDigits, which the second
  // comparison would catch.
  Keys("4 4 4 4 4");
  EXPECT_EQ(s.FixDigits, GetParam().fixDigits);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FixEntryEnd,
    ::testing::Values(FixEndCase{"Float", -1, "Float"}, FixEndCase{"Stats", -1, "Float"},
                      FixEndCase{"Complex", -1, "Float"}, FixEndCase{"LogN", -1, "Float"},
                      FixEndCase{"Hex", 0, " Fix "}, FixEndCase{"Oct", 0, " Fix "},
                      FixEndCase{"Bin", 0, " Fix "}, FixEndCase{"Date", 0, " Fix "},
                      FixEndCase{"Time", 0, " Fix "}));

// Each digit is judged by the value it would make: 1 and 15 are accepted, 159 is refused and
// leaves 15 in place.
TEST_F(EngineTest, TypedFixValueStaysWithinItsRange) {
  Keys("Fix 1 5 9");
  EXPECT_EQ(s.FixDigits, 15);
  EXPECT_EQ(DisplayTrimmed(), "Fixed = 15");
}

TEST_F(EngineTest, StatsAddStoresTheNumberTypedAfterTheModeKey) {
  // The quotient 4 is still shown when Stats is pressed, and the 5 joins it, so the number added
  // is 45.
  Keys(ExtraKeys("8 / 2 = Stats Edit 5 ="));
  EXPECT_EQ(s.StatArray[0], 1);
  EXPECT_EQ(s.StatArray[1], 45);
  // Log lines are 25 columns wide with the number at the right: 23 blanks and two digits.
  EXPECT_EQ(logger.steps.back().displayLine, std::string(23, ' ') + "45");
}

TEST_F(EngineTest, ComplexInvalidNumberLine) {
  Keys("Complex +");
  // The untrimmed line is compared, so the blanks on both sides of the message count too.
  EXPECT_EQ(DisplayLine(), " Error 5: Invalid Number ");
  EXPECT_EQ(DisplayAttr(), 12);
}

TEST_F(EngineTest, HexKeepsItsRange) {
  // Rcl in Hex with a negative memory does nothing; Exc in Bin with 40000 neither.
  Keys("1 +/- Sto C C Hex C 5 Rcl");
  EXPECT_EQ(DisplayTrimmed(), "5");
  // 40000 would fit in sixteen unsigned bits, so the refused exchange shows that Bin's limit lies
  // lower.
  Keys("Deg C C 40000 Sto C Bin C 1 Exc");
  EXPECT_EQ(DisplayTrimmed(), "1");
  // The memory is checked as well as the display, since a half-done exchange could keep the 1 and
  // still overwrite the stored value.
  EXPECT_EQ(s.MemoryValue, 40000);
}

TEST_F(EngineTest, MemoryIndicatorFollowsSto) {
  Keys("7 Sto");
  EXPECT_EQ(StatusLine().back(), 'M');
  // Storing 0 empties the memory: the M goes, MemoryUsed drops and the step is logged as a
  // clearing.
  Keys("C 0 Sto");
  EXPECT_EQ(StatusLine().back(), ' ');
  EXPECT_FALSE(s.MemoryUsed);
  EXPECT_EQ(logger.steps.back().displayLine, std::string(14, ' ') + "Mem Cleared");
}

TEST_F(EngineTest, StatusLineFields) {
  Keys("Float");
  // The line has 29 columns: the mode or angle unit from 0, LPT from 9, the Fix field from 18 to
  // 22, then the count of open parentheses and the memory mark in the last column.
  EXPECT_EQ(StatusLine(), "Deg      " + std::string(9, ' ') + "Float" + std::string(6, ' '));
  Keys("( ( 7 Sto");
  EXPECT_EQ(StatusLine().substr(23), " (2) M");
  Keys("Hex");
  EXPECT_EQ(StatusLine().substr(0, 9), "Hex      ");
  EXPECT_EQ(StatusLine().substr(18, 5), " Fix ");
  Keys("LPT Stats");
  EXPECT_EQ(StatusLine().substr(0, 13), "Stats    LPT ");
}

TEST_F(EngineTest, FileLogRefusedWhileDosBusy) {
  // Must be set before the key is pressed, as the File key is what meets the busy state.
  s.DosBusy = true;
  Keys("File");
  EXPECT_FALSE(s.FileLog);
  // One close is expected even though no log was opened.
  EXPECT_EQ(logger.closes, 1);
  EXPECT_EQ(DisplayLine(), "DOS is Busy              ");
  EXPECT_EQ(DisplayAttr(), 12);
}

struct PasteCase {
  const char* keys;
  const char* paste;
};

class PasteTest : public EngineTest, public ::testing::WithParamInterface<PasteCase> {};

// Paste here asks for sleep and not for removal; PasteWithoutResidentCopyRemoves covers the
// opposite outcome.
TEST_P(PasteTest, TypesShortText) {
  Keys(GetParam().keys);
  Press(PASTE_KEY);
  EXPECT_EQ(s.PasteText.view(), GetParam().paste) << GetParam().keys;
  EXPECT_TRUE(s.SleepRequest);
  EXPECT_FALSE(s.RemoveRequest);
}

// At most fifteen characters are typed, so sixteen ones lose one. With an exponent the mantissa is
// cut to ten characters and the exponent kept whole: 1.23456789 plus D+123 makes exactly fifteen.
INSTANTIATE_TEST_SUITE_P(Texts, PasteTest,
                         ::testing::Values(PasteCase{"12.5", "12.5"}, PasteCase{"2 x 3 =", "6"},
                                           PasteCase{"Hex FF", "FF"},
                                           PasteCase{"Hex 1 - 11170 =", "FFFFEE91"},
                                           PasteCase{"Oct 1 - 210560 =", "37777767221"},
                                           PasteCase{"1 +/- Bin", "111111111111111"},
                                           PasteCase{"1.23456789012 Exp 123", "1.23456789D+123"},
                                           PasteCase{"1234567890123456", "123456789012345"}));

// A program that takes a paste whole gets the whole value shown, with E in
// place of D; the keyboard buffer still gets its fifteen keys.
struct HostPasteCase {
  const char* keys;
  // Cut to fit the keyboard buffer, and keeps D as the exponent letter.
  const char* keyed;
  const char* whole;
};

class HostPasteTest : public EngineTest, public ::testing::WithParamInterface<HostPasteCase> {};

TEST_P(HostPasteTest, IsTheWholeValueShown) {
  Keys(GetParam().keys);
  Press(PASTE_KEY);
  EXPECT_EQ(s.PasteText.view(), GetParam().keyed) << GetParam().keys;
  EXPECT_EQ(s.HostPasteText.view(), GetParam().whole) << GetParam().keys;
}

// The keyed mantissa is cut, not rounded: 1.42857142857143 gives 1.42857142, where rounding would
// end in 3. Hex DD guards the change from D to E, which must touch exponents only and leave hex
// digits alone.
INSTANTIATE_TEST_SUITE_P(
    Texts, HostPasteTest,
    ::testing::Values(HostPasteCase{"12345678 x 98765432 =", "1.21932622D+15",
                                    "1.2193262210029E+15"},
                      HostPasteCase{"1 / 3 =", ".33333333333333", ".333333333333333"},
                      HostPasteCase{"1 / 7000000 =", "1.42857142D-07", "1.42857142857143E-07"},
                      HostPasteCase{"12.5", "12.5", "12.5"},
                      HostPasteCase{"1.5 Exp 12 +/-", "1.5D-12", "1.5E-12"},
                      HostPasteCase{"Hex 1 - 11170 =", "FFFFEE91", "FFFFEE91"},
                      HostPasteCase{"Hex DD", "DD", "DD"},
                      HostPasteCase{"1 +/- Bin", "111111111111111", "1111111111111111"}));

TEST_F(EngineTest, PasteWithoutResidentCopyRemoves) {
  // An empty SwapOption stands for having no resident copy to go back to, so the same key asks for
  // removal instead of sleep.
  s.SwapOption.clear();
  Keys("5 paste");
  EXPECT_TRUE(s.RemoveRequest);
  EXPECT_FALSE(s.SleepRequest);
}

}  // namespace
}  // namespace engine
