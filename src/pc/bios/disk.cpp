#include "pc/bios/disk.h"

#include "pc/machine.h"

namespace pc {

void DiskBios::install() {
  bda_.setByte(bda::DISK_STATUS, 0);
  machine_.setVector(0x13, machine_.romRoutine([this](Regs& r) { int13(r); }));
}

void DiskBios::int13(Regs& regs) {
  ++calls_;
  if (delayTicks_ > 0) {
    machine_.sti();
    const uint64_t end = machine_.ticks() + delayTicks_;
    while (machine_.ticks() < end) machine_.halt(HaltReason::TIME);
  }
  // 01h reports the last status, which is always success here.
  bda_.setByte(bda::DISK_STATUS, 0);
  regs.setAh(0);
  regs.setCarry(false);
}

}  // namespace pc
