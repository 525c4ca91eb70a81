#pragma once
// The history ring: the last 100 tape lines in CalcState::HistoryLog (1 to
// 100), HistoryCount naming the newest, HistoryWrapped once the index has
// passed from 100 back to 1. A line holding a character 0 was never written.

#include <string_view>

#include "devices/screen_services.h"
#include "engine/calc_state.h"

namespace lifecycle {

inline constexpr std::string_view NO_HISTORY_TEXT = "  *** No History in Log ***  ";
inline constexpr std::string_view TOP_OF_HISTORY_TEXT = "  *** Top of History Log *** ";
inline constexpr std::string_view BOTTOM_OF_HISTORY_TEXT = "*** Bottom of History Log ***";

void AddHistoryLine(engine::CalcState& s, const engine::Line29& line);
// True when the line was never written (it still holds a character 0).
bool IsUnwrittenLine(const engine::Line29& line);

// Moves the history view one line back (KeyCode 30) or forward (any other
// code) and redraws rows 6 and 7. Before the ring wraps the view stops at line
// 1 with the top marker and at HistoryCount with the bottom marker; after, it
// cycles.
void ScrollHistory(engine::CalcState& s, devices::ScreenServices& screen);

}  // namespace lifecycle
