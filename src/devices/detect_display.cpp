// Identifies the display adapter from the BIOS answers, the equipment word,
// test words in video memory and the monochrome status port.
#include "devices/screen_services.h"
#include "devices/video_access.h"

namespace devices {
namespace {

constexpr uint8_t VIDEO_INTERRUPT = 0x10;
constexpr uint16_t TEST_WORD = 0x55AA;
constexpr uint16_t TEST_OFFSET = 0x0FA0;
constexpr uint16_t MONO_STATUS_PORT = 0x3BA;
constexpr uint16_t MONO_CONFIG_PORT = 0x3BF;
constexpr int MONO_STATUS_READS = 256 * 64;

enum : int16_t {
  FLAG_CGA_MEMORY = 0x01,
  FLAG_MDA_MEMORY = 0x02,
  FLAG_EGA_COLOUR = 0x04,
  FLAG_EGA_MONO = 0x08,
  FLAG_VGA_COLOUR = 0x10,
  FLAG_VGA_MONO = 0x20,
  FLAG_MONO_GRAPHICS = 0x40,
  FLAG_COLOUR_INITIAL = 0x80,
};

// Writes 55AAh, reads it back and puts the old value back.
bool WordWritable(pc::Memory& memory, pc::Far at) {
  const uint16_t old = memory.read16(at);
  memory.write16(at, TEST_WORD);
  const bool ok = memory.read16(at) == TEST_WORD;
  memory.write16(at, old);
  return ok;
}

// Samples bit 7 of the status port and returns at the first read that differs from the first
// sample; a bit that holds still for all the reads gives false.
bool MonoStatusChanges(pc::PortBus& ports) {
  const uint8_t first = ports.in(MONO_STATUS_PORT)&0x80;
  for (int i = 0; i < MONO_STATUS_READS; ++i) {
    if ((ports.in(MONO_STATUS_PORT)&0x80) != first) return true;
  }
  return false;
}

}  // namespace

// Each step relies on the flags set before it: the BIOS answers come first, and the memory and
// port tests run only for the kind of display those answers left unclaimed.
void ScreenServices::DetectDisplay(int16_t& mode, int16_t& columns, int16_t& rows, int16_t& memory,
                                   int16_t& flags) {
  pc::Machine& m = context_.machine;
  pc::Memory& mem = m.memory();
  flags = 0;
  if (!EquipmentSaysMono(m)) flags |= FLAG_COLOUR_INITIAL;

  pc::Regs ega;
  ega.setAh(0x12);
  ega.setBl(0x10);
  m.int86(VIDEO_INTERRUPT, ega);
  // BL went in as 10h, so a BIOS without this call leaves it unchanged; a different value means an
  // answer.
  const bool egaAnswered = ega.bl() != 0x10;
  const bool egaMono = egaAnswered && ega.bh() != 0;

  pc::Regs vga;
  vga.ax = 0x1A00;
  m.int86(VIDEO_INTERRUPT, vga);
  // AL comes back as 1Ah only where the call is supported, so BL counts only then.
  const bool vgaDisplay = vga.al() == 0x1A && (vga.bl() == 7 || vga.bl() == 8);
  if (vgaDisplay) flags |= egaMono ? FLAG_VGA_MONO : FLAG_VGA_COLOUR;

  if (egaAnswered && !egaMono && !(flags & FLAG_VGA_COLOUR)) flags |= FLAG_EGA_COLOUR;
  if (egaAnswered && egaMono && !(flags & (FLAG_VGA_COLOUR | FLAG_VGA_MONO))) {
    flags |= FLAG_EGA_MONO;
  }
  const bool monoClaimed = flags & (FLAG_EGA_MONO | FLAG_VGA_MONO);
  const bool colourClaimed = flags & (FLAG_EGA_COLOUR | FLAG_VGA_COLOUR);
  // An EGA or VGA already claimed as monochrome is not counted a second time by its memory here;
  // the colour test below follows the same rule.
  if (!monoClaimed && WordWritable(mem, pc::Far{MONO_SEGMENT, TEST_OFFSET})) {
    flags |= FLAG_MDA_MEMORY;
  }
  if (!colourClaimed && WordWritable(mem, pc::Far{COLOUR_SEGMENT, TEST_OFFSET})) {
    flags |= FLAG_CGA_MEMORY;
  }
  if (!monoClaimed && MonoStatusChanges(m.ports())) {
    const pc::Far probe{MONO_SEGMENT, 0x7FFE};
    if (!WordWritable(mem, probe)) m.ports().out(MONO_CONFIG_PORT, 1);
    // This second test decides, whether or not the port write was needed.
    if (WordWritable(mem, probe)) flags |= FLAG_MONO_GRAPHICS;
  }

  rows = 0;
  if (egaAnswered) {
    // BL counts 64 KB steps from 0, so 3 gives 256. Without an answer `memory` keeps the caller's
    // value.
    memory = int16_t((ega.bl() + 1) * 64);
    pc::Regs font;
    font.ax = 0x1130;
    m.int86(VIDEO_INTERRUPT, font);
    // DL is the number of the last row: 24 gives 25 rows.
    rows = int16_t(1 + font.dl());
  }
  pc::Regs state;
  state.setAh(0x0F);
  m.int86(VIDEO_INTERRUPT, state);
  mode = state.al();
  columns = state.ah();
  // Without an EGA answer, text modes 0 to 3 and 7 get 25 rows; other modes keep 0.
  if (rows == 0 && (mode < 4 || mode == 7)) rows = 25;
}

}  // namespace devices
