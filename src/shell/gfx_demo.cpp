// GFXDEMO: switches to graphics mode 13h (320 x 200, 256 colours), draws a
// pattern, waits for a key, checks that the mode and every pixel are as it
// left them, and goes back to the mode it found.
#include "shell/machine_programs.h"
#include "shell/program_io.h"

namespace shell {

namespace {
constexpr uint8_t MODE_GRAPHICS = 0x13;
constexpr uint8_t MODE_NUMBER = 0x7F;  // without the keep-memory bit
constexpr uint16_t GRAPHICS_SEGMENT = 0xA000;
constexpr uint16_t WIDTH = 320, HEIGHT = 200;

uint8_t Pixel(uint16_t x, uint16_t y) {
  return uint8_t((x / 20 + y / 20 * 16) ^ (x + y) / 64);
}

uint8_t CurrentMode(ProgramIo& io) {
  pc::Regs r;
  r.setAh(0x0F);
  return uint8_t(io.video(r).al() & MODE_NUMBER);
}

void SetMode(ProgramIo& io, uint8_t mode) {
  pc::Regs r;
  r.setAh(0x00);
  r.setAl(mode);
  io.video(r);
}
}  // namespace

int GfxDemoMain(pc::Process& process) {
  ProgramIo io(*process.machine, process.psp, 0x100, 0x100);
  const uint8_t oldMode = CurrentMode(io);
  SetMode(io, MODE_GRAPHICS);
  if (CurrentMode(io) != MODE_GRAPHICS) {
    io.printLine("GFXDEMO needs a VGA display");
    return 1;
  }
  pc::Memory& memory = io.memory();
  for (uint16_t y = 0; y < HEIGHT; ++y)
    for (uint16_t x = 0; x < WIDTH; ++x)
      memory.write8(pc::Far{GRAPHICS_SEGMENT, uint16_t(y * WIDTH + x)}, Pixel(x, y));
  io.readKey();
  const bool modeKept = CurrentMode(io) == MODE_GRAPHICS;
  uint32_t changed = 0;
  for (uint16_t y = 0; y < HEIGHT; ++y)
    for (uint16_t x = 0; x < WIDTH; ++x)
      if (memory.read8(pc::Far{GRAPHICS_SEGMENT, uint16_t(y * WIDTH + x)}) != Pixel(x, y))
        ++changed;
  SetMode(io, oldMode);
  if (!modeKept) {
    io.printLine("GFXDEMO: the video mode was changed while it waited");
    return 1;
  }
  if (changed) {
    io.printLine("GFXDEMO: " + Decimal(changed) + " pixels were changed while it waited");
    return 1;
  }
  io.printLine("GFXDEMO: picture intact");
  return 0;
}

}  // namespace shell
