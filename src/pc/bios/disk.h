#pragma once
// The disk BIOS, interrupt 13h. Files live on the host, so every function
// succeeds; the interrupt exists so that code hooked in front of it (the
// kernel's disk counter) sees DOS's file I/O. Tests can make each call take
// time, with interrupts enabled, so that timer ticks arrive during a call.

#include <cstdint>

#include "pc/bios/bios_data_area.h"
#include "pc/regs.h"

namespace pc {

class Machine;

class DiskBios {
 public:
  DiskBios(Machine& machine, BiosDataArea& bda) : machine_(machine), bda_(bda) {}
  void install();
  void setDelayTicks(uint32_t ticks) { delayTicks_ = ticks; }
  uint32_t calls() const { return calls_; }

 private:
  void int13(Regs& regs);
  Machine& machine_;
  BiosDataArea& bda_;
  uint32_t delayTicks_ = 0;
  uint32_t calls_ = 0;
};

}  // namespace pc
