// The history view and the table list: opening, scrolling and closing.

#include <string>

#include "engine_fixture.h"
#include "extra_keys.h"

namespace engine {
namespace {

// Pads short text with blanks and cuts longer text, so the result has exactly LINE_WIDTH
// characters. Row reads that many cells, so comparing the two also proves that the rest of the row
// is blank.
std::string Line(const std::string& text) {
  std::string line = text;
  line.resize(LINE_WIDTH, ' ');
  return line;
}

// Going through Line first means every element up to LINE_WIDTH is written, so no stale characters
// stay behind a short text.
Line29 ToLine(const std::string& text) {
  const std::string padded = Line(text);
  Line29 line;
  std::copy(padded.begin(), padded.end(), line.begin());
  return line;
}

class HistoryView : public EngineTest {
 protected:
  // The log is a ring with slots 1 to HISTORY_LINES, and HistoryCount is the slot of the newest
  // line. Once wrapped, the slots above the count hold older lines, so they are filled too: with
  // count 1 and wrapped set, H1 is the newest line and H100 the one before it.
  void Fill(int lines, bool wrapped) {
    for (int k = 1; k <= HISTORY_LINES; ++k)
      if (k <= lines || wrapped) s.HistoryLog[k] = ToLine("H" + std::to_string(k));
    s.HistoryCount = static_cast<int16_t>(lines);
    s.HistoryWrapped = wrapped;
  }
  std::string Row(int r) { return ScreenText(machine, r, 42, LINE_WIDTH); }
};

TEST_F(HistoryView, OpensScrollsAndClosesOnItsKey) {
  Fill(5, false);
  Keys(ExtraKeys("Hist"));
  EXPECT_TRUE(s.HistoryView);
  EXPECT_EQ(StatusLine(), " Scroll History:  <+> or <-> ");
  EXPECT_EQ(s.HistoryViewIndex, 5);
  Keys("- + 7 x =");  // only + and - act, and go to the scroller
  // One scroll for - and one for +. The 7, x and = of the same sequence must reach neither the
  // scroller nor the entry, which the empty DisplayText confirms.
  EXPECT_EQ(logger.scrolls, 2);
  EXPECT_EQ(s.DisplayText.view(), "");
  Keys(ExtraKeys("Hist"));
  EXPECT_FALSE(s.HistoryView);
  EXPECT_EQ(StatusLine().substr(0, 9), "Deg      ");
  EXPECT_EQ(Row(6), Line("H4"));
  EXPECT_EQ(Row(7), Line("H5"));
  EXPECT_EQ(s.LastKeyCode, 0);
}

TEST_F(HistoryView, ClosingPutsBackTheTwoNewestLines) {
  // The two tape rows take slot count and the slot before it. Count 50 gives H49 and H50; count 1
  // gives H100 and H1 when wrapped, but H1 and a blank row when not, because nothing precedes slot
  // 1 then.
  const struct {
    int count;
    bool wrapped;
    const char* upper;
    const char* lower;
  } cases[] = {
      {5, false, "H4", "H5"},  {2, false, "H1", "H2"},   {1, false, "H1", ""},
      {1, true, "H100", "H1"}, {50, true, "H49", "H50"}, {100, false, "H99", "H100"},
  };
  for (const auto& c : cases) {
    // The loop shares one fixture, so the state is initialised again for each case; otherwise the
    // mode and view flags of the previous round would carry over.
    InitCalcState(s);
    Fill(c.count, c.wrapped);
    Keys(ExtraKeys("Hist Hist"));
    EXPECT_EQ(Row(6), Line(c.upper)) << c.count << (c.wrapped ? " wrapped" : "");
    EXPECT_EQ(Row(7), Line(c.lower)) << c.count << (c.wrapped ? " wrapped" : "");
  }
}

TEST_F(HistoryView, ALineLoggedWhileOpenIsOnTheTapeRowsAfterClosing) {
  Fill(5, false);
  Keys(ExtraKeys("Hist"));
  // Leaving the calculator with logging on logs the display line once more.
  s.HistoryLog[6] = ToLine("H6");
  // Slot and count change together while the view is open. Closing has to read both at that
  // moment: tape rows remembered from the opening would still show H4 and H5.
  s.HistoryCount = 6;
  Keys(ExtraKeys("Hist"));
  EXPECT_EQ(Row(6), Line("H5"));
  EXPECT_EQ(Row(7), Line("H6"));
}

// The edit mode of the statistics array has its own heading on the status line. The history prompt
// overwrites it, so closing must choose the heading from the current mode instead of drawing the
// ordinary fields.
TEST_F(HistoryView, ClosingRestoresTheStatisticsHeading) {
  Keys(ExtraKeys("Stats Edit"));
  Fill(3, false);
  Keys(ExtraKeys("Hist Hist"));
  EXPECT_EQ(StatusLine(), "  Add Numbers to Stat Array  ");
}

class TableList : public EngineTest {
 protected:
  // Records are numbered from 1, like the history slots. The two texts are printed on rows 6 and
  // 9, which the open list covers; row 9 is also where a chosen line is put.
  void Fill(int count) {
    for (int k = 1; k <= count; ++k) s.TableRecords[k] = ToLine("Line " + std::to_string(k));
    s.TableCount = static_cast<int16_t>(count);
    // Something on the window for the list to cover and give back.
    devices->screen().PrintText("table line before", 0, 9, 42, 14);
    devices->screen().PrintText("history", 0, 6, 42, 15);
  }
  std::string Row(int r) { return ScreenText(machine, r, 42, LINE_WIDTH); }
  // Finds the row whose first text cell has the bar's attribute 112. The result is 0 if there is
  // no bar and -1 if more than one row has it, so a bar left behind after a move fails the
  // comparison.
  int BarRow() {
    int bar = 0;
    for (int r = 6; r <= 22; ++r)
      if (ScreenAttr(machine, r, 42) == 112) bar = bar == 0 ? r : -1;
    return bar;
  }
  // Reads the screen as one string, row after row, so the cell at row r and column c is at offset
  // (r - 1) * 80 + c - 1.
  std::string Page() { return ScreenText(machine, 1, 1, 80 * 25); }
  void Plus(int times) {
    for (int i = 0; i < times; ++i) Keys("+");
  }
  void Minus(int times) {
    for (int i = 0; i < times; ++i) Keys("-");
  }
};

TEST_F(TableList, OpensWithAFrameAndTheFirstLineUnderTheBar) {
  Fill(40);
  Keys(ExtraKeys("Table"));
  EXPECT_TRUE(s.TableView);
  // The frame runs from row 5 to row 23 and from column 41 to column 71. That leaves rows 6 to 22,
  // which is 17 lines, and columns 42 to 70 for the text.
  EXPECT_EQ(ScreenText(machine, 5, 41, 1), "\xCC");
  EXPECT_EQ(ScreenText(machine, 5, 71, 1), "\xB9");
  EXPECT_EQ(ScreenText(machine, 23, 41, 1), "\xC8");
  EXPECT_EQ(ScreenAttr(machine, 5, 41), 11);
  EXPECT_EQ(StatusLine(), "Scroll: <+> <->  Select: <=> ");
  EXPECT_EQ(Row(6), Line("Line 1"));
  EXPECT_EQ(Row(22), Line("Line 17"));
  EXPECT_EQ(BarRow(), 6);
  EXPECT_EQ(s.CursorRow, 19);
  EXPECT_EQ(s.CursorCol, 34);
}

TEST_F(TableList, ScrollsLineByLineAndPageByPage) {
  Fill(40);
  Keys(ExtraKeys("Table"));
  Minus(1);  // on line 1 at row 6: nothing
  EXPECT_EQ(BarRow(), 6);
  EXPECT_EQ(s.TableIndex, 1);
  const struct {
    int plus, minus;
    int index, bar;
    const char* row6;
  } steps[] = {
      {16, 0, 17, 22, "Line 1"}, {1, 0, 33, 22, "Line 17"}, {1, 0, 40, 22, "Line 24"},
      {1, 0, 40, 22, "Line 24"}, {0, 16, 24, 6, "Line 24"}, {0, 1, 7, 6, "Line 7"},
      {0, 1, 1, 6, "Line 1"},    {0, 1, 1, 6, "Line 1"},
  };
  for (const auto& step : steps) {
    Plus(step.plus);
    Minus(step.minus);
    EXPECT_EQ(s.TableIndex, step.index) << "+" << step.plus << " -" << step.minus;
    EXPECT_EQ(BarRow(), step.bar);
    EXPECT_EQ(Row(6), Line(step.row6));
    // The bar must lie on the record that TableIndex names, so the index, the bar row and the text
    // of the top row have to move together.
    EXPECT_EQ(Row(step.bar), Line("Line " + std::to_string(step.index)));
  }
}

TEST_F(TableList, AShortTableStopsTheBarAtItsLastLine) {
  Fill(3);
  Keys(ExtraKeys("Table"));
  // Row 9 held a text before the list opened. Rows past the last record must be blanked, not left
  // as they were.
  EXPECT_EQ(Row(9), std::string(LINE_WIDTH, ' '));
  // Two presses bring the bar from row 6 to row 8, the third and last record; the other three
  // change nothing.
  Plus(5);
  EXPECT_EQ(s.TableIndex, 3);
  EXPECT_EQ(BarRow(), 8);
}

TEST_F(TableList, EqualsChoosesTheLineAndGivesTheScreenBack) {
  Fill(40);
  const std::string before = Page();
  Keys(ExtraKeys("Table"));
  Plus(17);
  Keys("=");
  EXPECT_FALSE(s.TableView);
  EXPECT_EQ(s.TableLine.view(), Line("Line 33"));
  EXPECT_EQ(Row(9), Line("Line 33"));
  EXPECT_EQ(ScreenAttr(machine, 9, 42), 14);
  EXPECT_EQ(s.CursorRow, 23);
  EXPECT_EQ(s.CursorCol, 34);
  // Row 9, column 42 is at offset 8 * 80 + 41. Putting the old text back there in the copy lets a
  // single comparison cover the rest of the screen, the status line included.
  std::string after = Page();
  // Only the table line changed.
  after.replace(8 * 80 + 41, LINE_WIDTH, before.substr(8 * 80 + 41, LINE_WIDTH));
  EXPECT_EQ(after, before);
  EXPECT_EQ(Row(6).substr(0, 7), "history");
}

TEST_F(TableList, ReopensOnTheLineChosenLast) {
  Fill(40);
  Keys(ExtraKeys("Table"));
  Plus(17);
  Keys(ExtraKeys("= Table"));
  EXPECT_EQ(s.TableIndex, 33);
  EXPECT_EQ(BarRow(), 22);
  EXPECT_EQ(Row(6), Line("Line 17"));
}

// Fill is not called, so there are no records. The page is compared as a whole because a refused
// key must not draw a frame or change the status line either.
TEST_F(TableList, AnEmptyTableDoesNotOpen) {
  const std::string before = Page();
  Keys(ExtraKeys("Table"));
  EXPECT_FALSE(s.TableView);
  EXPECT_EQ(Page(), before);
}

}  // namespace
}  // namespace engine
