#pragma once
// The timer tick, IRQ 0 (vector 08h): counts ticks at 0040:006C, rolls over at
// midnight (1800B0h ticks) into the flag at 0040:0070, and calls int 1Ch.

#include <cstdint>

#include "pc/bios/bios_data_area.h"

namespace pc {

class Machine;

inline constexpr uint32_t TICKS_PER_DAY = 0x1800B0;

class TimerTick {
 public:
  TimerTick(Machine& machine, BiosDataArea& bda) : machine_(machine), bda_(bda) {}
  void install();

 private:
  void irq0();
  void catchUp(uint64_t count);
  Machine& machine_;
  BiosDataArea& bda_;
};

}  // namespace pc
