#pragma once
// Native routines at far addresses. Installing one writes marker bytes into
// the machine's memory (FE 38, a 16-bit routine number, then IRET CFh or RETF
// CBh), so code that inspects a vector's target sees real bytes, and a routine
// that lives in a program's memory disappears when that memory is overwritten.

#include <cstdint>
#include <deque>
#include <functional>

#include "pc/far.h"
#include "pc/memory.h"
#include "pc/regs.h"

namespace pc {

using NativeRoutine = std::function<void(Regs&)>;

enum class NativeReturn : uint8_t { IRET = 0xCF, RETF = 0xCB };

inline constexpr uint8_t OPCODE_IRET = 0xCF;
inline constexpr uint8_t OPCODE_RETF = 0xCB;
inline constexpr uint16_t NATIVE_MARKER_SIZE = 5;

class NativeTable {
 public:
  explicit NativeTable(Memory& memory) : memory_(memory) {}

  // Writes the marker at `at` and returns `at`.
  Far install(Far at, NativeRoutine routine, NativeReturn kind = NativeReturn::IRET);
  // Runs what the bytes at `target` hold: a marker's routine, or nothing for a
  // bare IRET or RETF. Anything else is a machine fault.
  void invoke(Far target, Regs& regs, const char* how);

 private:
  Memory& memory_;
  std::deque<NativeRoutine> routines_;  // a deque keeps running routines in place
};

}  // namespace pc
