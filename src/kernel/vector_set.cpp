/*
 * Copies interrupt vectors between a VectorSet record and low memory, with interrupts off so that
 * no handler runs through a half-copied table. SetVectorInSet changes only the record, which
 * reaches the machine when it is installed.
 */
#include "kernel/vector_set.h"

namespace kernel {

namespace {
constexpr uint32_t KEPT_BYTE = 0x504;
}  // namespace

void SetVectorInSet(VectorSet& set, uint8_t number, pc::Far target) {
  const size_t at = size_t(number) * 4;
  set.vectors[at] = uint8_t(target.off);
  set.vectors[at + 1] = uint8_t(target.off >> 8);
  set.vectors[at + 2] = uint8_t(target.seg);
  set.vectors[at + 3] = uint8_t(target.seg >> 8);
}

void TakeVectorSet(pc::Machine& machine, VectorSet& set) {
  // Remembered so that a caller who already had interrupts off gets them back off.
  const bool enabled = machine.interruptsEnabled();
  machine.cli();
  machine.memory().readBlock(0, set.vectors);
  machine.memory().readBlock(VECTOR_EXTRA_AT, set.extra);
  if (enabled) machine.sti();
}

void InstallVectorSet(pc::Machine& machine, const VectorSet& set) {
  const bool enabled = machine.interruptsEnabled();
  machine.cli();
  // Read before the blocks are written and put back after them, so neither can change it.
  const uint8_t kept = machine.memory().read8(KEPT_BYTE);
  machine.memory().writeBlock(0, set.vectors);
  machine.memory().writeBlock(VECTOR_EXTRA_AT, set.extra);
  machine.memory().write8(KEPT_BYTE, kept);
  if (enabled) machine.sti();
}

}  // namespace kernel
