/*
 * Answers interrupt 10h for 80 x 25 text and, on a VGA, the 256-colour mode 13h. The interrupt
 * handler reads the function from AH and passes the registers' values to helpers that work on two
 * shared stores: the BIOS data area, which holds mode, active page and cursors, and video memory,
 * which holds the cells. Installing sets a first mode, which fills the data area that the other
 * functions then read. Mode, page and cursor are read back from there on each use, so a value a
 * program writes there itself takes effect, and the helpers bound it before computing an address.
 */
#include "pc/bios/video.h"

#include <algorithm>

#include "pc/machine.h"

namespace pc {
namespace {

constexpr uint8_t MODE_80X25_GREY = 2;  // 80 x 25, colour burst off
constexpr uint8_t MODE_80X25_COLOUR = 3;
constexpr uint8_t MODE_MONO = 7;
constexpr uint8_t MODE_VGA_256 = 0x13;
constexpr uint8_t NO_CLEAR_BIT = 0x80;
constexpr uint16_t COLOUR_CURSOR = 0x0607;  // start line 6, end line 7
constexpr uint16_t MONO_CURSOR = 0x0B0C;
constexpr uint16_t BLANK_CELL = 0x0720;
// 320 x 200 pixels of one byte each; it still fits in 16 bits, as the page size word needs.
constexpr uint16_t GRAPHICS_BYTES = 64000;
constexpr uint8_t EGA_MEMORY_256K = 3;
constexpr uint8_t EGA_INFO_256K = 0x60;
constexpr uint8_t EGA_SWITCHES = 0x09;
constexpr uint8_t VGA_COLOUR_DISPLAY = 8;
constexpr uint8_t FUNCTION_SUPPORTED = 0x1A;
constexpr Far ROM_FONT_8X8{0xF000, 0xFA6E};
constexpr uint32_t BEEP_DIVISOR = 1331;  // about 896 Hz
constexpr uint64_t BEEP_TICKS = 4;

// What each mode sets in the data area.
struct ModeInfo {
  uint8_t mode;
  uint8_t columns;
  uint16_t pageBytes;
  uint8_t modeSelect;  // value of the CRT mode select register
  uint8_t charHeightVga;
  uint8_t charHeightEga;
};
constexpr ModeInfo MODES[] = {
    {MODE_80X25_GREY, 80, TEXT_PAGE_BYTES, 0x2D, 16, 14},
    {MODE_80X25_COLOUR, 80, TEXT_PAGE_BYTES, 0x29, 16, 14},
    {MODE_MONO, 80, TEXT_PAGE_BYTES, 0x29, 16, 14},
    {MODE_VGA_256, 40, GRAPHICS_BYTES, 0x29, 8, 8},
};

const ModeInfo* FindMode(uint8_t mode) {
  for (const ModeInfo& info : MODES)
    if (info.mode == mode) return &info;
  return nullptr;
}

}  // namespace

VideoBios::VideoBios(Machine& machine, BiosDataArea& bda)
    : machine_(machine), bda_(bda), adapter_(machine.config().adapter) {}

void VideoBios::install() {
  machine_.setVector(0x10, machine_.romRoutine([this](Regs& r) { int10(r); }));
  setMode(adapter_ == Adapter::MDA ? MODE_MONO : MODE_80X25_COLOUR);
}

// Mode 7 belongs to the MDA alone; a VGA adds mode 13h to the two colour text modes that the
// remaining adapters share.
bool VideoBios::supports(uint8_t mode) const {
  switch (adapter_) {
    case Adapter::MDA:
      return mode == MODE_MONO;
    case Adapter::VGA:
      if (mode == MODE_VGA_256) return true;
      [[fallthrough]];
    default:
      return mode == MODE_80X25_GREY || mode == MODE_80X25_COLOUR;
  }
}

bool VideoBios::textMode() const {
  return bda_.byte(bda::VIDEO_MODE) != MODE_VGA_256;
}

uint8_t VideoBios::pageCount() const {
  return adapter_ == Adapter::MDA || !textMode() ? 1 : 4;
}

uint8_t VideoBios::columns() const {
  return textMode() ? 80 : 40;
}

void VideoBios::setMode(uint8_t request) {
  // Bit 7 keeps video memory as it is; only EGA-class BIOSes know it.
  const bool keepMemory = egaClass() && (request & NO_CLEAR_BIT);
  // Bit 7 is stripped on every adapter, so 83h selects mode 3 everywhere, but outside the EGA
  // class it still clears the screen.
  const auto mode = uint8_t(request & ~NO_CLEAR_BIT);
  if (!supports(mode)) return;  // the adapter cannot show it: nothing changes
  // Each mode that supports() accepts has a row in MODES, so the pointer is not null here. A mode
  // added to supports() needs its row too.
  const ModeInfo& info = *FindMode(mode);
  const bool mono = adapter_ == Adapter::MDA;
  // Stored before the clearing below, because textMode(), pageCount() and columns() all read this
  // byte.
  bda_.setByte(bda::VIDEO_MODE, mode);
  bda_.setWord(bda::VIDEO_COLUMNS, info.columns);
  bda_.setWord(bda::VIDEO_PAGE_SIZE, info.pageBytes);
  bda_.setWord(bda::VIDEO_PAGE_OFFSET, 0);
  for (uint8_t page = 0; page < 8; ++page) setCursor(page, {0, 0});
  // One word sets both cursor bytes: for 0607h the low byte 07h is the end line and the high byte
  // 06h, one address up, the start line.
  bda_.setWord(bda::CURSOR_END, mono ? MONO_CURSOR : COLOUR_CURSOR);
  bda_.setByte(bda::ACTIVE_PAGE, 0);
  bda_.setWord(bda::CRT_BASE_PORT, mono ? 0x3B4 : 0x3D4);
  bda_.setByte(bda::CRT_MODE_SELECT, info.modeSelect);
  bda_.setByte(bda::CRT_PALETTE, 0x30);
  const uint8_t height = adapter_ == Adapter::VGA   ? info.charHeightVga
                         : adapter_ == Adapter::EGA ? info.charHeightEga
                                                    : 0;
  bda_.setByte(bda::VIDEO_ROWS_MINUS_1, egaClass() ? TEXT_ROWS - 1 : 0);
  bda_.setWord(bda::CHAR_HEIGHT, height);
  // Bit 7 remembers that memory was kept; function 0Fh merges it back into the mode it reports, so
  // mode 3 set as 83h reads as 83h.
  bda_.setByte(bda::EGA_INFO, egaClass() ? uint8_t(EGA_INFO_256K | (keepMemory ? 0x80 : 0)) : 0);
  bda_.setByte(bda::EGA_SWITCHES, egaClass() ? EGA_SWITCHES : 0);
  if (keepMemory) return;
  // Text clears every page, not just the first, to spaces in attribute 07h.
  if (textMode())
    fillCells(cellAddress(0, 0, 0), uint32_t(pageCount()) * TEXT_PAGE_BYTES / 2, BLANK_CELL);
  else
    machine_.memory().fill(Far{GRAPHICS_SEGMENT, 0}.linear(), GRAPHICS_BYTES, 0);
}

// The row is the high byte and the column the low one. The mask keeps any page number within the
// eight slots, so page 9 uses slot 1.
VideoBios::Position VideoBios::cursor(uint8_t page) const {
  const uint16_t word = bda_.word(uint16_t(bda::CURSOR_POSITIONS + (page & 7) * 2));
  return {uint8_t(word >> 8), uint8_t(word)};
}

void VideoBios::setCursor(uint8_t page, Position at) {
  bda_.setWord(uint16_t(bda::CURSOR_POSITIONS + (page & 7) * 2), uint16_t((at.row << 8) | at.col));
}

// Checks no range: callers must bound page, row and column first. Row 1, column 2 of page 0 lies
// (1 * 80 + 2) * 2 = 164 bytes into the segment.
uint32_t VideoBios::cellAddress(uint8_t page, uint8_t row, uint8_t col) const {
  const uint16_t segment = adapter_ == Adapter::MDA ? MONO_TEXT_SEGMENT : COLOUR_TEXT_SEGMENT;
  return Far{segment, 0}.linear() + uint32_t(page) * TEXT_PAGE_BYTES +
         (uint32_t(row) * columns() + col) * 2;
}

void VideoBios::fillCells(uint32_t at, uint32_t count, uint16_t cell) {
  for (uint32_t i = 0; i < count; ++i) machine_.memory().write16(at + i * 2, cell);
}

void VideoBios::scroll(bool up, uint8_t lines, uint8_t attr, Position topLeft, Position bottomRight,
                       uint8_t page) {
  // The window is cut to the screen, so that no call writes outside the page.
  const uint8_t top = topLeft.row;
  const uint8_t left = topLeft.col;
  const auto bottom = std::min<uint8_t>(bottomRight.row, TEXT_ROWS - 1);
  const auto right = std::min<uint8_t>(bottomRight.col, uint8_t(columns() - 1));
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  const uint32_t width = right - left + 1u;
  // Zero lines, or at least the window's height, moves nothing and blanks the whole window. Rows 5
  // to 10 scrolled by 2 have height 6, so 4 rows move.
  const int moved = lines == 0 || lines >= height ? 0 : height - lines;
  Memory& memory = machine_.memory();
  // Copying starts at the edge the text moves towards, so each source row is read before it is
  // overwritten. Scrolling down must therefore run from the bottom up.
  for (int i = 0; i < moved; ++i) {
    const int to = up ? top + i : bottom - i;
    const int from = up ? to + lines : to - lines;
    memory.move(cellAddress(page, uint8_t(to), left), cellAddress(page, uint8_t(from), left),
                width * 2);
  }
  // The index carries on where the copy stopped: in the example above, rows 9 and 10 are blanked
  // going up, rows 6 and 5 going down.
  for (int i = moved; i < height; ++i) {
    const int row = up ? top + i : bottom - i;
    fillCells(cellAddress(page, uint8_t(row), left), width, uint16_t((attr << 8) | ' '));
  }
}

// A null `attr` keeps the attributes already on the screen. The cursor does not move, and a run
// longer than the line goes on in the next row.
void VideoBios::writeCells(uint8_t page, uint8_t ch, const uint8_t* attr, uint16_t count) {
  if (!textMode() || page >= pageCount()) return;
  const Position at = cursor(page);
  if (at.row >= TEXT_ROWS || at.col >= columns()) return;
  // The run stops at the end of the page.
  const uint32_t first = uint32_t(at.row) * columns() + at.col;
  // With the cursor at row 24, column 70, `first` is 1990 of 2000 cells, so at most 10 are
  // written.
  const uint32_t cells = std::min<uint32_t>(count, uint32_t(TEXT_ROWS) * columns() - first);
  const uint32_t base = cellAddress(page, at.row, at.col);
  for (uint32_t i = 0; i < cells; ++i) {
    machine_.memory().write8(base + i * 2, ch);
    if (attr) machine_.memory().write8(base + i * 2 + 1, *attr);
  }
}

void VideoBios::beep() {
  Machine& m = machine_;
  // Timer channel 2 is set to a square wave and takes its divisor low byte first: 33h, then 05h.
  m.ports().out(0x43, 0xB6);
  m.ports().out(0x42, uint8_t(BEEP_DIVISOR & 0xFF));
  m.ports().out(0x42, uint8_t(BEEP_DIVISOR >> 8));
  const uint8_t saved = m.ports().in(SPEAKER_PORT);
  // Bits 0 and 1 open the timer gate and connect the speaker; the saved value put back at the end
  // restores whatever they were before.
  m.ports().out(SPEAKER_PORT, uint8_t(saved | 3));
  const uint64_t end = m.ticks() + BEEP_TICKS;
  while (m.ticks() < end) m.halt(HaltReason::TIME);
  m.ports().out(SPEAKER_PORT, saved);
}

void VideoBios::teletype(uint8_t ch) {
  if (!textMode()) return;
  const uint8_t page = bda_.byte(bda::ACTIVE_PAGE);
  if (page >= pageCount()) return;
  Position at = cursor(page);
  // A program can place the cursor below the screen; the row is pulled back to the last line
  // before any address is computed.
  at.row = std::min<uint8_t>(at.row, TEXT_ROWS - 1);
  switch (ch) {
    case 0x07:
      beep();
      return;
    case 0x08:
      if (at.col > 0) --at.col;
      break;
    case 0x0D:
      at.col = 0;
      break;
    case 0x0A:
      ++at.row;
      break;
    default:
      if (at.col >= columns()) at.col = uint8_t(columns() - 1);
      // Only the character byte is written, so the cell keeps its colour.
      machine_.memory().write8(cellAddress(page, at.row, at.col), ch);
      // The wrap happens at once, not at the next character: filling column 79 of the last row
      // scrolls the page immediately.
      if (++at.col >= columns()) {
        at.col = 0;
        ++at.row;
      }
  }
  if (at.row >= TEXT_ROWS) {
    // Scroll up one line, filled in the attribute found at the cursor.
    at.row = TEXT_ROWS - 1;
    // Read before the scroll moves the row. After a wrap the column is already 0, so the attribute
    // comes from the start of the last line; after a line feed it comes from the cursor's column.
    const uint8_t attr = machine_.memory().read8(cellAddress(page, at.row, at.col) + 1);
    scroll(true, 1, attr, {0, 0}, {TEXT_ROWS - 1, uint8_t(columns() - 1)}, page);
  }
  setCursor(page, at);
}

void VideoBios::egaInfo(Regs& regs) {
  // Only EGA-class BIOSes answer; others leave BL as the caller set it.
  if (!egaClass()) return;
  regs.setBh(0);  // colour
  regs.setBl(EGA_MEMORY_256K);
  // The high four switch bits go to CH and the low four to CL: 09h gives CX = 0009h.
  regs.cx = uint16_t(((bda_.byte(bda::EGA_SWITCHES) & 0xF0) << 4) |
                     (bda_.byte(bda::EGA_SWITCHES) & 0x0F));
}

void VideoBios::displayCombination(Regs& regs) {
  // Without a VGA, AL stays at the caller's 00h instead of becoming 1Ah, which is how a program
  // sees that the function is absent.
  if (adapter_ != Adapter::VGA) return;
  regs.setAl(FUNCTION_SUPPORTED);
  regs.setBl(VGA_COLOUR_DISPLAY);
  regs.setBh(0);  // no second display
}

void VideoBios::fontInfo(Regs& regs) {
  if (!egaClass()) return;
  regs.cx = bda_.word(bda::CHAR_HEIGHT);
  regs.setDl(bda_.byte(bda::VIDEO_ROWS_MINUS_1));
  regs.es = ROM_FONT_8X8.seg;
  regs.bp = ROM_FONT_8X8.off;
}

void VideoBios::int10(Regs& regs) {
  // Teletype output may beep, which halts until ticks have passed, so interrupts have to be on.
  machine_.sti();
  switch (regs.ah()) {
    case 0x00:
      setMode(regs.al());
      break;
    case 0x01:
      bda_.setByte(bda::CURSOR_END, regs.cl());
      bda_.setByte(bda::CURSOR_START, regs.ch());
      break;
    case 0x02:
      setCursor(regs.bh(), {regs.dh(), regs.dl()});
      break;
    case 0x03: {
      const Position at = cursor(regs.bh());
      regs.dx = uint16_t((at.row << 8) | at.col);
      regs.cx = uint16_t((bda_.byte(bda::CURSOR_START) << 8) | bda_.byte(bda::CURSOR_END));
      break;
    }
    case 0x05:
      // A page the mode does not have is ignored, which keeps the stored page and its offset in
      // step.
      if (textMode() && regs.al() < pageCount()) {
        bda_.setByte(bda::ACTIVE_PAGE, regs.al());
        bda_.setWord(bda::VIDEO_PAGE_OFFSET, uint16_t(regs.al() * TEXT_PAGE_BYTES));
      }
      break;
    case 0x06:
    case 0x07:
      // The active page byte may have been overwritten by a program; the modulo brings it back to
      // an existing page.
      if (textMode())
        scroll(regs.ah() == 0x06, regs.al(), regs.bh(), {regs.ch(), regs.cl()},
               {regs.dh(), regs.dl()}, bda_.byte(bda::ACTIVE_PAGE) % pageCount());
      break;
    case 0x08:
      if (textMode() && regs.bh() < pageCount()) {
        const Position at = cursor(regs.bh());
        // For a cursor off the screen AX is left alone. Otherwise the cell word puts the character
        // in AL and the attribute in AH.
        if (at.row < TEXT_ROWS && at.col < columns())
          regs.ax = machine_.memory().read16(cellAddress(regs.bh(), at.row, at.col));
      }
      break;
    case 0x09: {
      const uint8_t attr = regs.bl();
      writeCells(regs.bh(), regs.al(), &attr, regs.cx);
      break;
    }
    case 0x0A:
      writeCells(regs.bh(), regs.al(), nullptr, regs.cx);
      break;
    case 0x0E:
      teletype(regs.al());
      break;
    case 0x0F:
      regs.setAl(uint8_t(bda_.byte(bda::VIDEO_MODE) | (bda_.byte(bda::EGA_INFO) & NO_CLEAR_BIT)));
      regs.setAh(uint8_t(bda_.word(bda::VIDEO_COLUMNS)));
      regs.setBh(bda_.byte(bda::ACTIVE_PAGE));
      break;
    case 0x11:
      if (regs.al() == 0x30) fontInfo(regs);
      break;
    case 0x12:
      if (regs.bl() == 0x10) egaInfo(regs);
      break;
    case 0x1A:
      if (regs.al() == 0x00) displayCombination(regs);
      break;
    default:
      break;
  }
}

}  // namespace pc
