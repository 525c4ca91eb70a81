#include "pc/bios/timer_tick.h"

#include "pc/machine.h"

namespace pc {

void TimerTick::install() {
  bda_.setDword(bda::TICK_COUNT, 0);
  bda_.setByte(bda::MIDNIGHT, 0);
  const Far at = machine_.romRoutine([this](Regs&) { irq0(); });
  machine_.setVector(0x08, at);
  // The routine only counts (int 1Ch is a chain of its own), so it never needs a
  // tick it can be told about afterwards.
  machine_.declareTickCatchUp(at, {.ticksUntilDue = [] { return TICKS_NEVER_DUE; },
                                   .catchUp = [this](uint64_t count) { catchUp(count); },
                                   .passesTo = {}});
}

void TimerTick::catchUp(uint64_t count) {
  // As `count` single ticks: a count at or past a day's end rolls to 0 on the
  // next tick, and every roll-over sets the midnight flag.
  uint64_t total = bda_.dword(bda::TICK_COUNT);
  if (total >= TICKS_PER_DAY && count > 0) {
    total = 0;
    --count;
    bda_.setByte(bda::MIDNIGHT, 1);
  }
  total += count;
  if (total >= TICKS_PER_DAY) {
    total %= TICKS_PER_DAY;
    bda_.setByte(bda::MIDNIGHT, 1);
  }
  bda_.setDword(bda::TICK_COUNT, uint32_t(total));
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
