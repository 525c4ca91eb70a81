/*
 * Lays out an int 21h load-and-execute request in the caller's segment, then returns registers
 * with DS:DX on the name and ES:BX on the parameter block.
 */
#include "pc/dos/exec_block.h"

#include <algorithm>

#include "pc/dos/psp.h"

namespace pc {

namespace {
constexpr uint16_t FIRST_FCB = 0x5C, SECOND_FCB = 0x6C;
}  // namespace

Regs PrepareExec(Memory& memory, uint16_t segment, const ExecLayout& layout, std::string_view name,
                 std::string_view tail) {
  // One byte is kept for the terminating zero: the default layout leaves 180h - 100h = 128 bytes,
  // so 127 characters. A tail placed at or below the name cuts the name to nothing.
  const size_t nameRoom = layout.tail > layout.name ? size_t(layout.tail - layout.name) : 1;
  name = name.substr(0, nameRoom - 1);
  for (size_t i = 0; i < name.size(); ++i)
    memory.write8(Far{segment, uint16_t(layout.name + i)}, uint8_t(name[i]));
  memory.write8(Far{segment, uint16_t(layout.name + name.size())}, 0);
  tail = tail.substr(0, PSP_TAIL_MAX);
  memory.write8(Far{segment, layout.tail}, uint8_t(tail.size()));
  for (size_t i = 0; i < tail.size(); ++i)
    memory.write8(Far{segment, uint16_t(layout.tail + 1 + i)}, uint8_t(tail[i]));
  memory.write8(Far{segment, uint16_t(layout.tail + 1 + tail.size())}, '\r');
  const Far block{segment, layout.block};
  // Environment 0 makes startProcess use the one in the current PSP.
  memory.write16(block, 0);
  memory.writeFar(block + 2, Far{segment, layout.tail});
  memory.writeFar(block + 6, Far{segment, FIRST_FCB});
  memory.writeFar(block + 10, Far{segment, SECOND_FCB});
  Regs r;
  r.ax = 0x4B00;
  r.ds = r.es = segment;
  r.dx = layout.name;
  r.bx = layout.block;
  return r;
}

}  // namespace pc
