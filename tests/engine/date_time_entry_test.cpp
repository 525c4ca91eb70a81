// DateDiff, DateMath, TimeDiff and TimeMath from the keypad.

#include <algorithm>
#include <string>

#include "engine_fixture.h"
#include "extra_keys.h"

namespace engine {
namespace {

// One keypad script and what the display must show after its last key. Keys splits the script at
// blanks, so digits may be spread over tokens: 0229 1900 types the same date as 02291900.
struct Case {
  const char* keys;
  const char* display;  // the display line, blanks trimmed on the left
};

class DateTimeKeys : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DateTimeKeys, ShowResult) {
  Keys(ExtraKeys(GetParam().keys));
  EXPECT_EQ(DisplayTrimmed(), GetParam().display) << GetParam().keys;
}

// Digits fill the mask from the left, and its letters stay where nothing is typed yet. A full mask
// takes no more: the ninth digit of 122519901 and the seventh of 1234567 are dropped.
INSTANTIATE_TEST_SUITE_P(
    Masks, DateTimeKeys,
    ::testing::Values(Case{"Date", "mm/dd/yyyy"}, Case{"Date 1225", "12/25/yyyy"},
                      Case{"Date 12251990", "12/25/1990"}, Case{"Date 122519901", "12/25/1990"},
                      Case{"Date Date", "mm/dd/yyyy"}, Case{"Date Date Date 0", "0m/dd/yyyy"},
                      Case{"Time 1234", "12:34:ss"}, Case{"Time 1234567", "12:34:56"},
                      Case{"Time Time 0930", "09:30:ss"},
                      // A mode key starts the entry again over a fresh mask.
                      Case{"Date 1225 Date 0", "0m/dd/yyyy"},
                      // The point, pi and change sign take no part.
                      Case{"Date 12 . pi +/-", "12/dd/yyyy"}));

// The result has no sign, so both orders of 1990 and 1991 give 365. The first date is checked at -
// and the second at =. After month 13 is refused the entry starts again, so the next eight digits
// become a first date and = has nothing to subtract from it.
INSTANTIATE_TEST_SUITE_P(
    DateDiff, DateTimeKeys,
    ::testing::Values(
        Case{"Date 01011990 - 01011991 =", "365"}, Case{"Date 01011991 - 01011990 =", "365"},
        Case{"Date 02281900 - 03011900 =", "1"}, Case{"Date 01011990 - 02051991 =", "400"},
        // = before the second date does nothing.
        Case{"Date 01011990 =", "01/01/1990"}, Case{"Date 02301990 -", "Error:  Invalid Date"},
        Case{"Date 13011990 - 01011990 =", "01/01/1990"},
        Case{"Date 01011990 - 0229 1900 =", "Error:  Invalid Date"},
        // A mode key forgets the operand of the mode before.
        Case{"Time 100000 - Date 12251990 - 12261990 =", "1"},
        Case{"Date Date 06151990 + Date 12251990 - 12261990 =", "1"}));

// Each amount takes the sign typed before it, in the order years, months, days. May 1990 less 17
// months is December 1988. A day that the resulting month lacks is an error and is not moved to
// the month's end, as with 01/31 plus one month. The years amount keeps four digits, so 12345
// stays 1234.
INSTANTIATE_TEST_SUITE_P(
    DateMath, DateTimeKeys,
    ::testing::Values(Case{"Date Date 06151990 - 1 + 0 + 0 =", "06/15/1989"},
                      Case{"Date Date 12311999 + 0 + 0 + 1 =", "01/01/2000"},
                      Case{"Date Date 05151990 + 0 - 17 + 0 =", "12/15/1988"},
                      Case{"Date Date 01151990 + 1 + 1 - 15 =", "01/31/1991"},
                      // = before all three amounts are in does nothing.
                      Case{"Date Date 06151990 - 1 =", "Years = 1"},
                      Case{"Date Date 06151990 - 1 + 2 =", "Months = 2"},
                      Case{"Date Date 06151990 - 12345", "Years = 1234"},
                      Case{"Date Date 01311990 + 0 + 1 + 0 =", "Error:  Invalid Date"},
                      Case{"Date Date 02292000 + 1 + 0 + 0 =", "Error:  Invalid Date"},
                      Case{"Date Date 06151990 + 9999 + 0 + 0 =", "Error:  Invalid Date"},
                      Case{"Date Date 06311990 +", "Error:  Invalid Date"},
                      // + before the base is complete changes nothing.
                      Case{"Date Date 0615 + 1990", "06/15/1990"}));

// The order of the operands can matter: 08:15 then 08:30 gives 00:15:00, the reverse 23:45:00.
// Equal times give zero, not a full day.
INSTANTIATE_TEST_SUITE_P(TimeDiff, DateTimeKeys,
                         ::testing::Values(Case{"Time 220000 - 010000 =", "21:00:00"},
                                           Case{"Time 010000 - 220000 =", "21:00:00"},
                                           Case{"Time 083000 - 081500 =", "23:45:00"},
                                           Case{"Time 081500 - 083000 =", "00:15:00"},
                                           Case{"Time 081500 - 081500 =", "00:00:00"},
                                           // A mode key forgets the operand of the mode before.
                                           Case{"Date 12251990 - Time 100000 - 103000 =",
                                                "00:30:00"}));

// The amounts are hours, minutes and seconds, and the result wraps at midnight: 00:30 less one
// hour is 23:30:00. Noon plus 12 hours reads 24:00:00, and one second more reads 00:00:01.
INSTANTIATE_TEST_SUITE_P(TimeMath, DateTimeKeys,
                         ::testing::Values(Case{"Time Time 100000 + 1 + 30 + 0 =", "11:30:00"},
                                           Case{"Time Time 003000 - 1 + 0 + 0 =", "23:30:00"},
                                           Case{"Time Time 120000 + 12 + 0 + 1 =", "00:00:01"},
                                           Case{"Time Time 120000 + 12 + 0 + 0 =", "24:00:00"},
                                           Case{"Time Time 120000 + 0 + 0 - 90 =", "11:58:30"},
                                           Case{"Time Time 120000 + 0 + 0 + 1234567",
                                                "Seconds = 1234567"},
                                           Case{"Time Time 120000 + 1 + 2 =", "Minutes = 2"}));

TEST_F(EngineTest, DateDiffLogsBothDatesTheApproximationAndTheDays) {
  Keys(ExtraKeys("Date 01011990 - 02051991 ="));
  const std::vector<std::string> lines = LoggedLines(logger);
  // Only the last four steps are compared, so at least four must have been logged.
  const std::vector<std::string> tail(lines.end() - 4, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"   |01/01/1990", "   |02/05/1991",
                                            "\xF7|1 Yrs 01 Mos 03 Days", "=|400"}));
  EXPECT_EQ(s.DayDifference, 400);
  EXPECT_TRUE(s.DateOperand1.empty() && s.DateOperand2.empty());
  // The next date is typed over a fresh mask.
  Type("1");
  EXPECT_EQ(DisplayTrimmed(), "1m/dd/yyyy");
}

TEST_F(EngineTest, ShortDateDiffHasNoApproximation) {
  Keys(ExtraKeys("Date 01011990 - 01201990 ="));
  EXPECT_EQ(DisplayTrimmed(), "19");
  // Every step is searched, since the extra line of a longer span is logged before the result.
  for (const LoggedStep& step : logger.steps) EXPECT_NE(step.tapeOperator, "\xF7");
}

TEST_F(EngineTest, DateMathLogsTheAmountsAndTheLongForm) {
  Keys(ExtraKeys("Date Date 06151990 - 1 + 0 + 0 ="));
  const std::vector<std::string> lines = LoggedLines(logger);
  const std::vector<std::string> tail(lines.end() - 6, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"   |06/15/1990", "-|1", "+|0", "+|0",
                                            "=|Thu. June 15, 1989", "<=>|06/15/1989"}));
  // Step 0 with empty amounts is the state in which digits go to the base date again, as the
  // typing below shows.
  EXPECT_EQ(s.DateMathStep, 0);
  EXPECT_TRUE(s.YearsText.empty() && s.MonthsText.empty() && s.DaysText.empty());
  // A new base date can be typed at once.
  Type("0101");
  EXPECT_EQ(DisplayTrimmed(), "01/01/yyyy");
}

TEST_F(EngineTest, InvalidDateIsRedAndStartsTheEntryAgain) {
  Keys(ExtraKeys("Date 02301990 -"));
  // The message stays on the display although DateText already holds a fresh mask, so the two are
  // checked apart.
  EXPECT_EQ(DisplayLine(), " Error:  Invalid Date    ");
  // Attribute 12 is light red on black; typing must bring back 14, yellow on black.
  EXPECT_EQ(DisplayAttr(), 12);
  EXPECT_EQ(s.DateText.view(), "mm/dd/yyyy");
  EXPECT_TRUE(s.DateOperand1.empty());
  Type("12251990");
  EXPECT_EQ(DisplayTrimmed(), "12/25/1990");
  EXPECT_EQ(DisplayAttr(), 14);
}

TEST_F(EngineTest, DateAndTimeKeysSwitchTheModeOnTheStatusLine) {
  const struct {
    const char* keys;
    const char* mode;
  } cases[] = {{"Date", "DateDiff "}, {"Date", "DateMath "}, {"Date", "DateDiff "},
               {"Time", "TimeDiff "}, {"Time", "TimeMath "}, {"Date", "DateDiff "}};
  // The cases share one calculator, so each depends on the presses before it. The same key again
  // switches between its two modes, while coming from the other key starts at the Diff mode, as
  // the last Date does.
  for (const auto& c : cases) {
    Keys(ExtraKeys(c.keys));
    EXPECT_EQ(StatusLine().substr(0, 9), c.mode) << c.keys;
    EXPECT_EQ(StatusLine().substr(18, 5), " Fix ");
  }
  EXPECT_EQ(s.TimeMode, 0);
}

}  // namespace
}  // namespace engine
