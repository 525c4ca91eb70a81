#pragma once
// What a program of the machine does to run another one: give back the memory
// it does not need (4Ah) and load and execute (4Bh) a program by name. The
// name, the command tail and the parameter block go into the caller's PSP
// (offsets 100h-2FFh), which every test program leaves unused.

#include <cstdint>
#include <string_view>

#include "pc/dos/exec_block.h"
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
  pc::Regs r = pc::PrepareExec(m.memory(), psp, pc::ExecLayout{}, name, tail);
  m.int86(0x21, r);
  return r;
}

}  // namespace support
