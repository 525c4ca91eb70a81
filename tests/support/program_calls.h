#pragma once
// What a program of the machine does to run another one: give back the memory
// it does not need (4Ah) and load and execute (4Bh) a program by name. The
// name, the command tail and the parameter block go into the caller's PSP
// (offsets 100h-2FFh), which every test program leaves unused.

#include <cstdint>
#include <string_view>

#include "pc/machine.h"

namespace support {

// Keeps `keep` paragraphs of the block at `psp`; false if DOS refused.
inline bool ShrinkProgram(pc::Machine& m, uint16_t psp, uint16_t keep = 0x100) {
  pc::Regs r;
  r.ax = 0x4A00;
  r.es = psp;
  r.bx = keep;
  m.int86(0x21, r);
  return !r.carry();
}

// Runs `name` with `tail` as a child of the program at `psp`; the registers
// 4Bh returned (carry and AX the error).
inline pc::Regs ExecProgram(pc::Machine& m, uint16_t psp, std::string_view name,
                            std::string_view tail = "") {
  pc::Memory& memory = m.memory();
  const uint16_t nameAt = 0x100, tailAt = 0x180, blockAt = 0x200;
  for (size_t i = 0; i <= name.size(); ++i)
    memory.write8(pc::Far{psp, uint16_t(nameAt + i)}, i < name.size() ? uint8_t(name[i]) : 0);
  memory.write8(pc::Far{psp, tailAt}, uint8_t(tail.size()));
  for (size_t i = 0; i < tail.size(); ++i)
    memory.write8(pc::Far{psp, uint16_t(tailAt + 1 + i)}, uint8_t(tail[i]));
  memory.write16(pc::Far{psp, blockAt}, 0);
  memory.writeFar(pc::Far{psp, uint16_t(blockAt + 2)}, pc::Far{psp, tailAt});
  pc::Regs r;
  r.ax = 0x4B00;
  r.ds = r.es = psp;
  r.dx = nameAt;
  r.bx = blockAt;
  m.int86(0x21, r);
  return r;
}

}  // namespace support
