#pragma once
// The fields the engine writes over the window's screen image: the display
// line (row 3, column 12, 25 characters), the status line and its headings
// (row 4, column 42, 29 characters), and the tape's two rows.

#include <string>
#include <string_view>

#include "engine/calculator.h"

namespace engine {

inline constexpr int16_t DISPLAY_ROW = 3;
inline constexpr int16_t DISPLAY_COL = 12;
inline constexpr int16_t STATUS_ROW = 4;
inline constexpr int16_t STATUS_COL = 42;
inline constexpr int16_t NORMAL_ATTR = 14;
inline constexpr int16_t ERROR_ATTR = 12;
inline constexpr int16_t STATUS_ATTR = 10;
// The tape: the last two logged lines on rows 6 and 7 from column 42, where
// the history view scrolls through the older ones.
inline constexpr int16_t TAPE_UPPER_ROW = 6;
inline constexpr int16_t TAPE_LOWER_ROW = 7;
inline constexpr int16_t TAPE_COL = 42;
inline constexpr int16_t TAPE_ATTR = 15;

// Text right-justified (or left-justified) in the 25 characters of the
// display line; a longer text is cut to its first 25 characters.
std::string RightJustify(std::string_view text);
std::string LeftJustify(std::string_view text);

// DisplayField := DisplayText right-justified, written in attribute 14.
void ShowDisplayField(Calculator& c);
// Writes DisplayField (filled left-justified by the caller) in attribute 12
// and sounds the beep.
void ShowErrorField(Calculator& c);
// DisplayField := text, left-justified, as an error line (attribute 12, beep).
void ShowErrorLine(Calculator& c, std::string_view text);
// A word or result right-justified on the display line in attribute 14.
void ShowRight(Calculator& c, std::string_view text);
// MessageText right-justified, LogStep, FormatFix; an entry of "0" is emptied.
void ShowMessage(Calculator& c);
// A prompt followed by its typed text, right-justified ("Base n = " left).
void ShowPrompt(Calculator& c, std::string_view prompt, std::string_view typed);
// ErrorWord + ComplexError + ": Invalid Number" as an error line.
void ShowInvalidNumber(Calculator& c);

// The 29 characters of the status line for the current modes.
std::string StatusLineText(const CalcState& s);
void ShowStatusLine(Calculator& c);
// A heading in place of the status line (29 characters, attribute 10).
void ShowHeading(Calculator& c, std::string_view heading);

}  // namespace engine
