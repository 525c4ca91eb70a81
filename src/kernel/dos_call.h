#pragma once
// Small helpers for the kernel's DOS calls: a call through interrupt 21h and
// zero-terminated texts in the kernel's own scratch memory.

#include <string>
#include <string_view>

#include "pc/machine.h"

namespace kernel {

inline pc::Regs Dos(pc::Machine& machine, uint16_t ax, pc::Regs regs = {}) {
  regs.ax = ax;
  machine.int86(0x21, regs);
  return regs;
}

// Writes text + terminator at `at` and returns `at`.
inline pc::Far PutText(pc::Machine& machine, pc::Far at, std::string_view text, char terminator) {
  for (size_t i = 0; i < text.size(); ++i)
    machine.memory().write8(at + uint16_t(i), uint8_t(text[i]));
  machine.memory().write8(at + uint16_t(text.size()), uint8_t(terminator));
  return at;
}

inline std::string GetText(pc::Machine& machine, pc::Far at, size_t limit) {
  std::string text;
  for (size_t i = 0; i < limit; ++i) {
    const uint8_t c = machine.memory().read8(at + uint16_t(i));
    if (c == 0) break;
    text.push_back(char(c));
  }
  return text;
}

}  // namespace kernel
