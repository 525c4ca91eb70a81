#include "kernel/screen_area.h"

#include "pc/bios/bios.h"
#include "pc/bios/video.h"

namespace kernel {

namespace {

constexpr uint16_t PAGE_BYTES = pc::TEXT_PAGE_BYTES;
constexpr uint16_t COLOUR_SEGMENT = pc::COLOUR_TEXT_SEGMENT;
constexpr uint16_t MONO_SEGMENT = pc::MONO_TEXT_SEGMENT;
constexpr uint8_t MONO_EQUIPMENT = 0x30;
constexpr uint8_t RETRACE_BIT = 0x01;

pc::Regs Video(pc::Machine& machine, uint16_t ax, pc::Regs regs = {}) {
  regs.ax = ax;
  machine.int86(0x10, regs);
  return regs;
}

// On a colour adapter that needs it, every byte waits for the retrace, with
// interrupts disabled for the byte itself.
void CopyWithRetrace(KernelCore& core, uint32_t to, uint32_t from, uint32_t bytes) {
  pc::Machine& machine = core.machine;
  const ScreenFacts& s = core.data.screen;
  if (s.videoSegment != COLOUR_SEGMENT || core.data.records.noRetrace) {
    machine.memory().move(to, from, bytes);
    return;
  }
  for (uint32_t i = 0; i < bytes; ++i) {
    // Waiting for the bit to clear and then to set catches the start of a retrace, so the byte is
    // not written in the tail of one already running.
    while (machine.ports().in(s.statusPort) & RETRACE_BIT) {
    }
    const bool enabled = machine.interruptsEnabled();
    machine.cli();
    while (!(machine.ports().in(s.statusPort) & RETRACE_BIT)) {
    }
    machine.memory().write8(to + i, machine.memory().read8(from + i));
    if (enabled) machine.sti();
  }
}

uint32_t PageAt(const KernelCore& core) {
  const ScreenFacts& s = core.data.screen;
  return pc::Far{s.videoSegment, s.pageOffset}.linear();
}

uint32_t AreaAt(const KernelCore& core) {
  return pc::Far{core.data.settings.screenAreaSegment, 0}.linear();
}

}  // namespace

void TakeScreenFacts(KernelCore& core) {
  pc::Machine& machine = core.machine;
  ScreenFacts& s = core.data.screen;
  const pc::Regs mode = Video(machine, 0x0F00);
  // Bit 7 can report that the mode was set without clearing the screen; it is not part of the mode
  // number.
  s.mode = uint8_t(mode.al() & 0x7F);
  s.page = mode.bh();
  pc::Regs cursor;
  cursor.setBh(s.page);
  cursor = Video(machine, 0x0300, cursor);
  s.cursorShape = cursor.cx;
  s.cursorPosition = cursor.dx;
  // Page 2, for example, starts at byte 8192.
  s.pageOffset = uint16_t(s.page * PAGE_BYTES);
  const pc::BiosDataArea& bda = machine.bios().dataArea();
  const bool mono = (bda.byte(pc::bda::EQUIPMENT) & MONO_EQUIPMENT) == MONO_EQUIPMENT;
  s.videoSegment = mono ? MONO_SEGMENT : COLOUR_SEGMENT;
  // A colour CRT base of 3D4h gives status port 3DAh; a mono base of 3B4h gives 3BAh.
  s.statusPort = uint16_t(bda.word(pc::bda::CRT_BASE_PORT) + 6);
  s.cursorStart = bda.byte(pc::bda::CURSOR_START);
}

void SaveScreenArea(KernelCore& core) {
  const uint16_t words = core.data.settings.screenAreaWords;
  if (words != 0) CopyWithRetrace(core, AreaAt(core), PageAt(core), words * 2u);
}

void RestoreScreenArea(KernelCore& core) {
  const uint16_t words = core.data.settings.screenAreaWords;
  if (words == 0 || core.data.settings.keepScreen) return;
  pc::Machine& machine = core.machine;
  const ScreenFacts& s = core.data.screen;
  // Setting a mode clears the screen and resets the cursor, so it happens only if the application
  // left another mode, and before the page, cursor and contents go back.
  if ((Video(machine, 0x0F00).al() & 0x7F) != s.mode) Video(machine, s.mode);
  Video(machine, uint16_t(0x0500 | s.page));
  pc::Regs position;
  position.setBh(s.page);
  position.dx = s.cursorPosition;
  Video(machine, 0x0200, position);
  machine.bios().dataArea().setByte(pc::bda::CURSOR_START, s.cursorStart);
  pc::Regs shape;
  shape.cx = s.cursorShape;
  Video(machine, 0x0100, shape);
  CopyWithRetrace(core, PageAt(core), AreaAt(core), words * 2u);
}

}  // namespace kernel
