/*
 * Runs two scrolling views, the history and the table list, which take over the operator keys
 * while open. HistoryView and TableView in the calculator state say which one is open, and
 * ListViewOperator claims keys by them. The table list covers part of the screen, so TableListKey
 * saves the page before drawing, and CloseTableList writes it back before it moves the highlight.
 * The list position is kept in TableBarRow, TableTopLine and TableIndex, which closing leaves
 * alone.
 */
#include "engine/list_views.h"

#include <algorithm>
#include <string>

#include "devices/video_access.h"
#include "engine/device_keypad_io.h"
#include "engine/key_codes.h"
#include "engine/key_highlight.h"
#include "engine/stat_edit_heading.h"
#include "engine/window_fields.h"

namespace engine {

namespace {

constexpr int16_t PAGE = 0;
// Stands in for a key code in ScrollTableList; real key codes are positive, so the two cannot
// clash.
constexpr int16_t DRAW = -1;

constexpr std::string_view HISTORY_HEADING = " Scroll History:  <+> or <-> ";

constexpr int16_t LIST_TOP = 6;
constexpr int16_t LIST_BOTTOM = 22;
// 22 - 6 + 1 = 17 rows, which is also the page size for scrolling.
constexpr int16_t LIST_ROWS = LIST_BOTTOM - LIST_TOP + 1;
constexpr int16_t LIST_COL = 42;
constexpr int16_t LIST_ATTR = 7;
constexpr int16_t BAR_ATTR = 112;
constexpr int16_t FRAME_ATTR = 11;
constexpr int16_t DOUBLE_LINE = 2;
constexpr std::string_view TABLE_HEADING = "Scroll: <+> <->  Select: <=> ";
constexpr KeyPosition TABLE_KEY_CELL{12, 66};
constexpr KeyPosition PLUS_KEY_CELL{19, 34};
constexpr int16_t TABLE_LINE_ROW = 9;
constexpr int16_t TABLE_LINE_ATTR = 14;
constexpr uint16_t PAGE_WORDS = 80 * 25;

// A 29-character line as shown: a never written line shows as blanks.
std::string Shown(const Line29& line) {
  std::string text(line.data(), line.size());
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

// The newer of the two history lines that closing the view puts back on the
// tape rows: the newest line, or line 2 while at most one line was written.
// Taken when the view closes rather than when it opens, so a line logged
// while it was open (leaving the calculator with logging on) is not lost from
// the tape rows. Once the ring has wrapped the newest line is HistoryCount
// wherever it stands.
int16_t AsideLine(const CalcState& s) {
  const int16_t h = s.HistoryCount;
  return h > 1 || (h == 1 && s.HistoryWrapped) ? h : 2;
}

void RestoreTapeRows(Calculator& c) {
  const CalcState& s = c.s;
  const int16_t n = AsideLine(s);
  const int16_t before = n == 1 ? HISTORY_LINES : static_cast<int16_t>(n - 1);
  devices::ScreenServices& screen = c.devices.screen();
  screen.PrintText(Shown(s.HistoryLog[before]), PAGE, TAPE_UPPER_ROW, TAPE_COL, TAPE_ATTR);
  screen.PrintText(Shown(s.HistoryLog[n]), PAGE, TAPE_LOWER_ROW, TAPE_COL, TAPE_ATTR);
}

// Page 0 to and from ScreenSaveArea, word by word through the video access
// of the screen services (with their retrace wait).
devices::VideoAccess Video(Calculator& c) {
  devices::ScreenServices& screen = c.devices.screen();
  if (screen.ServiceSegment() == devices::SEGMENT_UNKNOWN) {
    std::string probe(1, ' ');
    screen.ReadScreenText(probe, PAGE, 1, 1, 1);  // makes the adapter decision
  }
  return devices::VideoAccess(c.devices.context().machine, screen.ServiceSegment(),
                              !screen.NoRetraceWait());
}

void SaveScreenPage(Calculator& c) {
  devices::VideoAccess video = Video(c);
  // Offsets count bytes and a cell takes two, so the last of the 2000 words lies at offset 3998.
  for (uint16_t i = 0; i < PAGE_WORDS; ++i) c.s.ScreenSaveArea[i] = video.readWord(uint16_t(2 * i));
}

void RestoreScreenPage(Calculator& c) {
  devices::VideoAccess video = Video(c);
  for (uint16_t i = 0; i < PAGE_WORDS; ++i) video.writeWord(uint16_t(2 * i), c.s.ScreenSaveArea[i]);
}

// Both toggles are unconditional: `from` must be lit and `to` plain on the screen, or each ends up
// the wrong way round.
void MoveHighlight(Calculator& c, KeyPosition from, KeyPosition to) {
  DeviceKeypadIo io(c.devices);
  const uint16_t segment = c.devices.screen().ServiceSegment();
  ToggleKey(io, from, segment);
  ToggleKey(io, to, segment);
}

// An index outside 1 to TableCount prints 29 blanks, which wipes whatever an earlier page left in
// that row.
void ShowTableLine(Calculator& c, int16_t row, int16_t index, int16_t attr) {
  const CalcState& s = c.s;
  const std::string text =
      index >= 1 && index <= s.TableCount ? Shown(s.TableRecords[index]) : std::string(29, ' ');
  c.devices.screen().PrintText(text, PAGE, row, LIST_COL, attr);
}

// Rows 6 to 22 show the lines from `first` on.
void ShowPage(Calculator& c, int16_t first) {
  for (int16_t r = 0; r < LIST_ROWS; ++r)
    ShowTableLine(c, static_cast<int16_t>(LIST_TOP + r), static_cast<int16_t>(first + r),
                  LIST_ATTR);
}

KeyResult CloseTableList(Calculator& c) {
  CalcState& s = c.s;
  s.TableView = false;
  RestoreScreenPage(c);
  // The saved page dates from before + was lit, so restoring it brings back the lit table key and
  // a plain +. The highlight therefore moves from the table key, wherever the cursor was in the
  // list.
  MoveHighlight(c, TABLE_KEY_CELL, EQUALS_KEY_CELL);
  s.CursorRow = EQUALS_BOTTOM_ROW;
  s.CursorCol = EQUALS_COL;
  // Keeps the index within the records, and at 1 if the table is empty. The line is printed after
  // the restore, which would otherwise overwrite its row.
  const int16_t index = std::clamp<int16_t>(s.TableIndex, 1, std::max<int16_t>(s.TableCount, 1));
  s.TableLine = Shown(s.TableRecords[index]);
  c.devices.screen().PrintText(s.TableLine.view(), PAGE, TABLE_LINE_ROW, LIST_COL, TABLE_LINE_ATTR);
  return KeyResult::DONE;
}

}  // namespace

KeyResult HistoryViewKey(Calculator& c) {
  CalcState& s = c.s;
  s.HistoryView = !s.HistoryView;
  if (s.HistoryView) {
    // The view starts at the newest line.
    s.HistoryViewIndex = s.HistoryCount;
    ShowHeading(c, HISTORY_HEADING);
    return KeyResult::COMMON_END;
  }
  if (s.StatEditMode != 0)
    ShowHeading(c, StatEditHeading(s.StatEditMode));
  else
    ShowStatusLine(c);
  // CommonEnd copies this into LastKeyCode, so the next command does not see the history key as
  // its predecessor.
  s.KeyCode = 0;
  RestoreTapeRows(c);
  return KeyResult::COMMON_END;
}

KeyResult TableListKey(Calculator& c) {
  CalcState& s = c.s;
  if (s.TableCount <= 0) return KeyResult::DONE;
  // Must come before the frame, the heading and the + highlight, since closing puts back exactly
  // what is saved here.
  SaveScreenPage(c);
  devices::ScreenServices& screen = c.devices.screen();
  // The frame leaves columns 42 to 70 and rows 6 to 22 free, which fits 29 characters by 17 lines.
  screen.DrawBox(LIST_ATTR, DOUBLE_LINE, FRAME_ATTR, PAGE, 5, 41, 23, 71);
  screen.PrintText("\xCC", PAGE, 5, 41, FRAME_ATTR);
  screen.PrintText("\xB9", PAGE, 5, 71, FRAME_ATTR);
  ShowHeading(c, TABLE_HEADING);
  s.TableView = true;
  // The table key's own cells now lie under the frame; only + lights up.
  DeviceKeypadIo io(c.devices);
  ToggleKey(io, PLUS_KEY_CELL, screen.ServiceSegment());
  s.CursorRow = PLUS_KEY_CELL.row;
  s.CursorCol = PLUS_KEY_CELL.col;
  ScrollTableList(c, DRAW);
  return KeyResult::COMMON_END;
}

// Returns true when a view is open and has taken the key, even one it ignores, such as divide. On
// false, result is left unset and the key is still the caller's to handle.
bool ListViewOperator(Calculator& c, int16_t key, KeyResult& result) {
  CalcState& s = c.s;
  if (s.HistoryView) {
    if (key == MINUS_KEY || key == PLUS_KEY) c.logger.ScrollHistory(s);
    result = KeyResult::DONE;
    return true;
  }
  if (!s.TableView) return false;
  result = KeyResult::DONE;
  if (key == MINUS_KEY || key == PLUS_KEY) ScrollTableList(c, key);
  if (key == EQUALS_KEY) result = CloseTableList(c);
  return true;
}

// The references write straight into the state. Each step keeps index equal to top + bar -
// LIST_TOP, so with top 3 and bar 8 the selected line is 5.
void ScrollTableList(Calculator& c, int16_t key) {
  CalcState& s = c.s;
  int16_t& bar = s.TableBarRow;
  int16_t& top = s.TableTopLine;
  int16_t& index = s.TableIndex;
  const int16_t count = s.TableCount;
  // Row 0 is never a list row, so it marks a position not yet set.
  if (bar == 0) {
    bar = LIST_TOP;
    index = 1;
    top = 1;
  }
  switch (key) {
    case DRAW:
      // A list shorter than the page stops at its last line and leaves the rows below untouched.
      for (int16_t r = LIST_TOP; r <= LIST_BOTTOM && top + r - LIST_TOP <= count; ++r)
        ShowTableLine(c, r, static_cast<int16_t>(top + r - LIST_TOP), LIST_ATTR);
      ShowTableLine(c, bar, index, BAR_ATTR);
      break;
    case MINUS_KEY:
      if (bar > LIST_TOP && index > 1) {
        ShowTableLine(c, bar, index, LIST_ATTR);
        --bar;
        --index;
        ShowTableLine(c, bar, index, BAR_ATTR);
      } else if (bar == LIST_TOP && index > 1) {
        index = std::max<int16_t>(static_cast<int16_t>(index - LIST_ROWS), 1);
        top = index;
        ShowPage(c, index);
        ShowTableLine(c, LIST_TOP, index, BAR_ATTR);
      }
      break;
    case PLUS_KEY:
      if (bar < LIST_BOTTOM && index < count) {
        ShowTableLine(c, bar, index, LIST_ATTR);
        ++bar;
        ++index;
        ShowTableLine(c, bar, index, BAR_ATTR);
      } else if (bar == LIST_BOTTOM && index < count) {
        // The old bottom line becomes the top one, so with 40 records index 17 shows 17 to 33 and
        // selects 33. From 33 a full page would pass the end, so the page starts at 24 and the bar
        // lands on 40.
        if (count < index + LIST_ROWS - 1)
          index = std::max<int16_t>(static_cast<int16_t>(count - (LIST_ROWS - 1)), 1);
        ShowPage(c, index);
        index = std::min<int16_t>(static_cast<int16_t>(index + LIST_ROWS - 1), count);
        top = static_cast<int16_t>(index - (LIST_ROWS - 1));
        ShowTableLine(c, LIST_BOTTOM, index, BAR_ATTR);
      }
      break;
    default:
      break;
  }
}

}  // namespace engine
