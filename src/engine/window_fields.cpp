/*
 * Fills the display line and the status line on the screen. Display texts pass through
 * DisplayField, which is padded first and then written by WriteDisplayLine in the normal or the
 * error attribute. Headings and the status line go straight to the screen and share one place, so
 * the later one replaces the earlier.
 */
#include "engine/window_fields.h"

#include "calcmod/number_text.h"
#include "engine/evaluate.h"
#include "engine/fixed_texts.h"
#include "engine/text_helpers.h"

namespace engine {

namespace {

constexpr int16_t PAGE = 0;

void WriteDisplayLine(Calculator& c, int16_t attr) {
  // The field may hold a 26-character error line; the screen gets 25.
  std::string_view line = c.s.DisplayField.view().substr(0, DISPLAY_WIDTH);
  c.devices.screen().PrintText(line, PAGE, DISPLAY_ROW, DISPLAY_COL, attr);
}

}  // namespace

// Padding to the full width also wipes what an earlier, longer text left on the line: "12.5" gets
// 21 blanks before it. The length test comes first because the unsigned subtraction would wrap for
// a longer text.
std::string RightJustify(std::string_view text) {
  if (text.size() >= DISPLAY_WIDTH) return std::string(text.substr(0, DISPLAY_WIDTH));
  return std::string(DISPLAY_WIDTH - text.size(), ' ') + std::string(text);
}

std::string LeftJustify(std::string_view text) {
  if (text.size() >= DISPLAY_WIDTH) return std::string(text.substr(0, DISPLAY_WIDTH));
  return std::string(text) + std::string(DISPLAY_WIDTH - text.size(), ' ');
}

void ShowRight(Calculator& c, std::string_view text) {
  c.s.DisplayField = RightJustify(text);
  WriteDisplayLine(c, NORMAL_ATTR);
}

void ShowDisplayField(Calculator& c) {
  ShowRight(c, c.s.DisplayText.view());
}

void ShowErrorField(Calculator& c) {
  WriteDisplayLine(c, ERROR_ATTR);
  c.devices.tone().Beep();
}

void ShowErrorLine(Calculator& c, std::string_view text) {
  std::string line(text);
  // Only a shorter text is padded. LeftJustify would cut a longer one, and DisplayField keeps it
  // whole.
  if (line.size() < DISPLAY_WIDTH) line = LeftJustify(line);
  c.s.DisplayField = line;
  ShowErrorField(c);
}

// The message is logged while it is still on the screen; only then does FormatFix deal with the
// entry. Emptying a "0" lets the next digits start a new number.
void ShowMessage(Calculator& c) {
  ShowRight(c, c.s.MessageText.view());
  c.LogStep();
  FormatFix(c);
  if (Trim(c.s.DisplayText.view()) == "0") c.s.DisplayText.clear();
}

void ShowPrompt(Calculator& c, std::string_view prompt, std::string_view typed) {
  std::string text = std::string(prompt) + std::string(typed);
  c.s.DisplayField = prompt == BASE_PROMPT ? LeftJustify(text) : RightJustify(text);
  WriteDisplayLine(c, NORMAL_ATTR);
}

void ShowInvalidNumber(Calculator& c) {
  ShowErrorLine(c, std::string(c.s.ErrorWord.view()) +
                       calcmod::NumberToText(static_cast<double>(c.s.ComplexError)) +
                       ": Invalid Number");
}

// The first mode flag found set names the line, so the order of the tests decides when several are
// set. The parts are 9, 4, 5, 5, 5 and 1 characters wide for a one-digit parenthesis depth, 29 in
// all, and unused parts are blanks so that the columns stay in place.
std::string StatusLineText(const CalcState& s) {
  std::string_view mode = "         ";
  if (s.HexMode)
    mode = "Hex      ";
  else if (s.BinMode)
    mode = "Bin      ";
  else if (s.OctMode)
    mode = "Oct      ";
  else if (s.DegMode)
    mode = "Deg      ";
  else if (s.ComplexMode)
    mode = "Complex  ";
  else if (s.StatsMode)
    mode = "Stats    ";
  else if (s.RadMode)
    mode = "Rad      ";
  else if (s.GradMode)
    mode = "Grad     ";
  else if (s.DateMode == 1)
    mode = "DateDiff ";
  else if (s.DateMode == 2)
    mode = "DateMath ";
  else if (s.TimeMode == 1)
    mode = "TimeDiff ";
  else if (s.TimeMode == 2)
    mode = "TimeMath ";
  std::string line(mode);
  line += s.PrinterLog ? "LPT " : "    ";
  line += s.FileLog ? "File " : "     ";
  line += s.DecimalMode && s.FixDigits == -1 ? "Float" : " Fix ";
  line += s.ParenDepth != 0 ? " (" + std::to_string(s.ParenDepth) + ") " : "     ";
  line += s.MemoryUsed ? "M" : " ";
  // A depth of two digits makes the text longer, so the length is forced back to the fixed width.
  line.resize(LINE_WIDTH, ' ');
  return line;
}

void ShowStatusLine(Calculator& c) {
  ShowHeading(c, StatusLineText(c.s));
}

void ShowHeading(Calculator& c, std::string_view heading) {
  c.devices.screen().PrintText(heading, PAGE, STATUS_ROW, STATUS_COL, STATUS_ATTR);
}

}  // namespace engine
