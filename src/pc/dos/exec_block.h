#pragma once
// A load-and-execute request (int 21h AX = 4B00h) as a program of the machine
// lays it out in its own memory: the program's name (ASCIIZ), its command tail
// (length, text, CR) and the parameter block (the caller's environment, the
// tail, and the caller's own two FCBs at 5Ch and 6Ch handed on as they are).

#include <cstdint>
#include <string_view>

#include "pc/memory.h"
#include "pc/regs.h"

namespace pc {

// Offsets in the caller's segment; the name may take the bytes up to the tail.
struct ExecLayout {
  uint16_t name = 0x100;
  uint16_t tail = 0x180;
  uint16_t block = 0x200;
};

// Writes the request at `layout` in `segment` and returns the registers that
// int 21h takes for it. A tail longer than a PSP's holds is cut to fit.
Regs PrepareExec(Memory& memory, uint16_t segment, const ExecLayout& layout, std::string_view name,
                 std::string_view tail);

}  // namespace pc
