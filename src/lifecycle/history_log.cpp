/*
 * Keeps a ring of tape lines and moves a two-row view through it, the older line above the newer.
 * Adding a line moves HistoryCount and may set HistoryWrapped; scrolling reads both to decide
 * whether the view stops at an end or cycles.
 */
#include "lifecycle/history_log.h"

#include <algorithm>

#include "engine/key_codes.h"
#include "engine/window_fields.h"
#include "lifecycle/tape_line.h"

namespace lifecycle {

namespace {

void ShowRow(devices::ScreenServices& screen, int16_t row, std::string_view text) {
  screen.PrintText(text, 0, row, engine::TAPE_COL, engine::TAPE_ATTR);
}

}  // namespace

bool IsUnwrittenLine(const engine::Line29& line) {
  return std::find(line.begin(), line.end(), '\0') != line.end();
}

void AddHistoryLine(engine::CalcState& s, const engine::Line29& line) {
  ++s.HistoryCount;
  if (s.HistoryCount > engine::HISTORY_LINES) {
    s.HistoryCount = 1;
    s.HistoryWrapped = true;
  }
  s.HistoryLog[s.HistoryCount] = line;
}

void ScrollHistory(engine::CalcState& s, devices::ScreenServices& screen) {
  // Slot 2 is tested, so a single logged line still counts as no history.
  if (IsUnwrittenLine(s.HistoryLog[2])) {
    ShowRow(screen, engine::TAPE_UPPER_ROW, NO_HISTORY_TEXT);
    return;
  }
  // The view opens on HistoryCount; keep a stray index inside the ring.
  int16_t& index = s.HistoryViewIndex;
  index = std::clamp<int16_t>(index, 1, engine::HISTORY_LINES);
  // The minus key scrolls back.
  if (s.KeyCode == engine::MINUS_KEY) {
    // The current line goes to the lower row before the index moves: from 5, the rows show 4 above
    // 5 and the index stays on 4.
    ShowRow(screen, engine::TAPE_LOWER_ROW, LineView(s.HistoryLog[index]));
    --index;
    if (index == 0) {
      if (s.HistoryWrapped) {
        index = engine::HISTORY_LINES;
        ShowRow(screen, engine::TAPE_UPPER_ROW, LineView(s.HistoryLog[index]));
      } else {
        index = 1;
        ShowRow(screen, engine::TAPE_UPPER_ROW, TOP_OF_HISTORY_TEXT);
      }
    } else {
      ShowRow(screen, engine::TAPE_UPPER_ROW, LineView(s.HistoryLog[index]));
    }
    return;
  }
  ShowRow(screen, engine::TAPE_UPPER_ROW, LineView(s.HistoryLog[index]));
  ++index;
  // A full ring that has not wrapped, with HistoryCount at 100, falls through to the next test and
  // gets the bottom marker.
  if (index > engine::HISTORY_LINES && s.HistoryWrapped) {
    index = 1;
    ShowRow(screen, engine::TAPE_LOWER_ROW, LineView(s.HistoryLog[index]));
  } else if (index > s.HistoryCount && !s.HistoryWrapped) {
    index = s.HistoryCount;
    ShowRow(screen, engine::TAPE_LOWER_ROW, BOTTOM_OF_HISTORY_TEXT);
  } else {
    ShowRow(screen, engine::TAPE_LOWER_ROW, LineView(s.HistoryLog[index]));
  }
}

}  // namespace lifecycle
