#include "pc/bios/timer_tick.h"

#include "pc/machine.h"

namespace pc {

void TimerTick::install() {
  bda_.setDword(bda::TICK_COUNT, 0);
  bda_.setByte(bda::MIDNIGHT, 0);
  machine_.setVector(0x08, machine_.romRoutine([this](Regs&) { irq0(); }));
}

void TimerTick::irq0() {
  uint32_t count = bda_.dword(bda::TICK_COUNT) + 1;
  if (count >= TICKS_PER_DAY) {
    count = 0;
    bda_.setByte(bda::MIDNIGHT, 1);
  }
  bda_.setDword(bda::TICK_COUNT, count);
  Regs regs;
  machine_.int86(0x1C, regs);
  // Specific: a hooked handler in front may have ended the interrupt already.
  machine_.ports().out(PIC_COMMAND_PORT, uint8_t(0x60 | 0));
}

}  // namespace pc
