// The video BIOS: teletype output and scrolling, cursor and pages, character
// writes, the mode answers and the EGA-class queries on each adapter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_pc.h"

namespace pc {
namespace {

using support::Cell;
using support::TestPc;

// Returns the registers as the BIOS left them. A function the adapter lacks can thus be recognised
// by the values passed in coming back unchanged.
Regs Video(TestPc& t, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  t.m.int86(0x10, r);
  return r;
}

// The cast to an unsigned byte matters for characters from 80h up: sign extension would otherwise
// overwrite the function number in AH.
void Teletype(TestPc& t, const std::string& text) {
  for (const char ch : text) Video(t, uint16_t(0x0E00 | uint8_t(ch)));
}

MachineConfig On(Adapter adapter) {
  MachineConfig config;
  config.adapter = adapter;
  return config;
}

// On row 2, Backspace only moves the cursor, so "D" replaces "X"; after the carriage return "E"
// replaces "C", which leaves "ED" and the cursor in column 2. The test helpers count rows and
// columns from 1, the BIOS from 0.
TEST(Teletype, WritesAdvancesAndHandlesControlCharacters) {
  TestPc t;
  Teletype(t, "AB\r\nCX\bD\rE");
  EXPECT_EQ(t.text(1, 1, 3), "AB ");
  EXPECT_EQ(t.text(2, 1, 2), "ED");
  EXPECT_EQ(t.cursor(), std::make_pair(2, 2));
  EXPECT_EQ(t.cell(1, 1), (Cell{'A', 0x07}));
}

TEST(Teletype, WrapsAtTheLastColumnAndScrollsAtTheLastRow) {
  TestPc t;
  for (int line = 1; line <= 25; ++line) Teletype(t, "line " + std::to_string(line) + "\r\n");
  // 25 line ends scrolled once: line 1 is gone, the cursor is on the last row.
  EXPECT_EQ(t.text(1, 1, 6), "line 2");
  EXPECT_EQ(t.text(24, 1, 7), "line 25");
  EXPECT_EQ(t.rowText(25), std::string(80, ' '));
  EXPECT_EQ(t.cursor(), std::make_pair(25, 1));
  // The first 80 characters fill row 25, the wrap scrolls them up to row 24, and the last one
  // lands in column 1 of the new row.
  Teletype(t, std::string(81, 'x'));
  EXPECT_EQ(t.text(1, 1, 6), "line 3");
  EXPECT_EQ(t.rowText(24), std::string(80, 'x'));
  EXPECT_EQ(t.text(25, 1, 2), "x ");
  EXPECT_EQ(t.cursor(), std::make_pair(25, 2));
}

// The bell must be over when the call returns, with port 61h back at its former value, and it
// takes no cell on the screen.
TEST(Teletype, BellSoundsTheSpeakerAndRestoresIt) {
  TestPc t;
  std::vector<bool> speaker;
  t.m.pit().setSpeakerListener([&](bool on, uint32_t) { speaker.push_back(on); });
  const uint8_t before = t.m.pit().port61();
  Teletype(t, "\a");
  EXPECT_EQ(speaker, (std::vector<bool>{true, false}));
  EXPECT_EQ(t.m.pit().port61(), before);
  EXPECT_EQ(t.cursor(), std::make_pair(1, 1));
}

// Each page keeps its own position as a word, row in the high byte, so page 2 is found 4 bytes
// into the table. The shape is one setting for the adapter; bit 5 of its start line, 20h, hides
// the cursor.
TEST(VideoCursor, PositionPerPageAndShapeInTheDataArea) {
  TestPc t;
  Video(t, 0x0200, 0x0200, 0, 0x0A05);  // page 2, row 10, column 5
  Video(t, 0x0100, 0, 0x2000);          // hidden cursor
  const Regs r = Video(t, 0x0300, 0x0200);
  EXPECT_EQ(r.dx, 0x0A05);
  EXPECT_EQ(r.cx, 0x2000);
  EXPECT_EQ(Video(t, 0x0300, 0x0000).dx, 0);
  EXPECT_EQ(t.bda().byte(bda::CURSOR_START), 0x20);
  EXPECT_EQ(t.bda().byte(bda::CURSOR_END), 0x00);
  EXPECT_EQ(t.bda().word(bda::CURSOR_POSITIONS + 4), 0x0A05);
}

TEST(VideoPages, ActivePageChangesWhereTeletypeWritesAndWhatModeReports) {
  TestPc t;
  Video(t, 0x0502);
  EXPECT_EQ(t.bda().byte(bda::ACTIVE_PAGE), 2);
  EXPECT_EQ(t.bda().word(bda::VIDEO_PAGE_OFFSET), 0x2000);
  // BH is 0 in these calls, yet the text goes to page 2: teletype output follows the active page,
  // not the register.
  Teletype(t, "P2");
  EXPECT_EQ(t.text(1, 1, 2, 2), "P2");
  EXPECT_EQ(t.text(1, 1, 2, 0), "  ");
  EXPECT_EQ(Video(t, 0x0F00).bx >> 8, 2);
  Video(t, 0x0504);  // no page 4: nothing changes
  EXPECT_EQ(t.bda().byte(bda::ACTIVE_PAGE), 2);
}

TEST(VideoWrite, CharacterAndAttributeRunsStopAtThePageEnd) {
  TestPc t;
  Video(t, 0x0200, 0x0100, 0, 0x1820);  // page 1, row 24, column 32
  // The run starts at cell 24 * 80 + 32 = 1952 of the page. A page takes 4096 bytes, or 2048
  // cells, so 100 cells without a limit would end at 2052 and overwrite the first four cells of
  // page 2, which is why that page is looked at below.
  Video(t, 0x0941, 0x011E, 100);        // 'A' in 1Eh, 100 times: only 48 fit
  EXPECT_EQ(t.cell(25, 33, 1), (Cell{'A', 0x1E}));
  EXPECT_EQ(t.cell(25, 80, 1), (Cell{'A', 0x1E}));
  EXPECT_EQ(t.cell(1, 1, 2), (Cell{' ', 0x07}));
  Video(t, 0x0A42, 0x0100, 2);  // 'B' keeping the attribute
  EXPECT_EQ(t.cell(25, 34, 1), (Cell{'B', 0x1E}));
  EXPECT_EQ(t.cell(25, 32, 1), (Cell{' ', 0x07}));
  EXPECT_EQ(Video(t, 0x0800, 0x0100).ax, 0x1E42);
  // Functions 09h and 0Ah leave the cursor where it was, so the two "B" replaced the first two "A"
  // and function 08h reads back the first of them.
  EXPECT_EQ(t.cursor(1), std::make_pair(25, 33));
}

TEST(VideoScroll, WindowMovesAndFillsAndIsCutToTheScreen) {
  TestPc t;
  // Each of the first five rows is filled with its own digit, so the text shows which row a line
  // came from after a scroll.
  for (int row = 1; row <= 5; ++row) {
    Video(t, 0x0200, 0, 0, uint16_t((row - 1) << 8));
    Video(t, uint16_t(0x0900 | ('0' + row)), 0x0007, 80);
  }
  Video(t, 0x0601, 0x1F00, 0x0002, 0x0305);  // up 1 in rows 0-3, columns 2-5
  EXPECT_EQ(t.text(1, 1, 8), "11222211");
  EXPECT_EQ(t.text(3, 1, 8), "33444433");
  EXPECT_EQ(t.text(4, 1, 8), "44    44");
  EXPECT_EQ(t.cell(4, 3), (Cell{' ', 0x1F}));
  Video(t, 0x0702, 0x0700, 0x0000, 0x044F);  // down 2, full width
  EXPECT_EQ(t.rowText(1), std::string(80, ' '));
  EXPECT_EQ(t.text(3, 1, 8), "11222211");
  // A window past the screen is cut to it; other pages are not touched.
  Video(t, 0x0200, 0x0100, 0, 0);
  Video(t, 0x0931, 0x0107, 1);
  // A line count of 0 blanks the whole window. The corner FFFFh means row 255, column 255; uncut,
  // the fill would run on into page 1, where the "1" just written would be lost.
  Video(t, 0x0600, 0x4E00, 0x1800, 0xFFFF);
  EXPECT_EQ(t.cell(25, 80), (Cell{' ', 0x4E}));
  EXPECT_EQ(t.cell(1, 1, 1), (Cell{'1', 0x07}));
}

TEST(VideoMode, SetModeClearsTheScreenAndResetsCursorsAndPage) {
  TestPc t;
  Teletype(t, "text");
  Video(t, 0x0501);
  // Setting the mode already in use is not a no-op: it still clears the text and goes back from
  // page 1 to page 0.
  Video(t, 0x0003);
  EXPECT_EQ(t.rowText(1), std::string(80, ' '));
  EXPECT_EQ(t.cursor(0), std::make_pair(1, 1));
  EXPECT_EQ(t.bda().byte(bda::ACTIVE_PAGE), 0);
  EXPECT_EQ(t.bda().word(bda::CURSOR_END), 0x0607);
  // Bit 7 keeps video memory on an EGA-class adapter, and 0Fh reports it.
  Teletype(t, "kept");
  Video(t, 0x0083);
  EXPECT_EQ(t.text(1, 1, 4), "kept");
  EXPECT_EQ(Video(t, 0x0F00).al(), 0x83);
}

TEST(VideoMode, GraphicsModeOnVgaOnlyAndTextFunctionsStayOut) {
  TestPc vga;
  Video(vga, 0x0013);
  Regs r = Video(vga, 0x0F00);
  EXPECT_EQ(r.al(), 0x13);
  EXPECT_EQ(r.ah(), 40);
  Teletype(vga, "x");
  // In a graphics mode the character must not reach text memory, where the first cell still holds
  // its blank.
  EXPECT_EQ(vga.peek8(Far{0xB800, 0}), 0x20);
  TestPc cga(On(Adapter::CGA));
  Video(cga, 0x0013);
  // An adapter without the mode ignores the request and stays in mode 3.
  EXPECT_EQ(Video(cga, 0x0F00).al(), 0x03);
}

// The two older adapters leave the row count in the data area at 0 and do not answer the later
// queries. EGA and VGA differ in character height, 14 and 16 lines, but both show 25 rows,
// reported as 24.
TEST(VideoAdapters, ModeDataAreaAndEgaClassAnswers) {
  const struct {
    Adapter adapter;
    uint8_t mode;
    uint16_t crtPort;
    uint8_t rowsMinus1;
    bool egaAnswers;
    bool vgaAnswers;
    uint16_t charHeight;
    uint16_t cursor;
  } cases[] = {
      {Adapter::VGA, 3, 0x3D4, 24, true, true, 16, 0x0607},
      {Adapter::EGA, 3, 0x3D4, 24, true, false, 14, 0x0607},
      {Adapter::CGA, 3, 0x3D4, 0, false, false, 0, 0x0607},
      {Adapter::MDA, 7, 0x3B4, 0, false, false, 0, 0x0B0C},
  };
  for (const auto& c : cases) {
    TestPc t(On(c.adapter));
    const int id = int(c.adapter);
    const Regs mode = Video(t, 0x0F00);
    EXPECT_EQ(mode.al(), c.mode) << id;
    EXPECT_EQ(mode.ah(), 80) << id;
    EXPECT_EQ(mode.bh(), 0) << id;
    EXPECT_EQ(t.bda().word(bda::CRT_BASE_PORT), c.crtPort) << id;
    EXPECT_EQ(t.bda().byte(bda::VIDEO_ROWS_MINUS_1), c.rowsMinus1) << id;
    EXPECT_EQ(t.bda().word(bda::CURSOR_END), c.cursor) << id;
    EXPECT_EQ(t.bda().word(bda::VIDEO_PAGE_SIZE), 4096) << id;

    // The values in BH and CX are markers: where the function is missing, FFh and ABCDh must come
    // back untouched. The two queries below use markers in the same way.
    const Regs ega = Video(t, 0x1200, 0xFF10, 0xABCD);
    EXPECT_EQ(ega.bl(), c.egaAnswers ? 3 : 0x10) << id;
    EXPECT_EQ(ega.bh(), c.egaAnswers ? 0 : 0xFF) << id;
    EXPECT_EQ(ega.cx, c.egaAnswers ? 0x0009 : 0xABCD) << id;

    const Regs dcc = Video(t, 0x1A00, 0x1234);
    // Programs tell a VGA by AL coming back as 1Ah; an EGA must not give that answer, although it
    // answers the other two queries.
    EXPECT_EQ(dcc.al(), c.vgaAnswers ? 0x1A : 0x00) << id;
    EXPECT_EQ(dcc.bx, c.vgaAnswers ? 0x0008 : 0x1234) << id;

    const Regs font = Video(t, 0x1130, 0, 0x5555, 0x6666);
    EXPECT_EQ(font.cx, c.egaAnswers ? c.charHeight : 0x5555) << id;
    EXPECT_EQ(font.dl(), c.egaAnswers ? 24 : 0x66) << id;
  }
}

// The monochrome adapter has its text memory at B000h instead of B800h. Requests for a second page
// or for mode 3 are ignored, so it stays on page 0 and in mode 7.
TEST(VideoAdapters, MonochromeWritesGoToB000) {
  TestPc t(On(Adapter::MDA));
  Teletype(t, "M");
  EXPECT_EQ(t.peek8(Far{0xB000, 0}), 'M');
  EXPECT_EQ(t.cell(1, 1), (Cell{'M', 0x07}));
  Video(t, 0x0501);  // one page only
  EXPECT_EQ(t.bda().byte(bda::ACTIVE_PAGE), 0);
  Video(t, 0x0003);  // no colour modes
  EXPECT_EQ(Video(t, 0x0F00).al(), 7);
}

}  // namespace
}  // namespace pc
