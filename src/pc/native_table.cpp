#include "pc/native_table.h"

#include <cstdio>

#include "pc/machine_fault.h"

namespace pc {

namespace {
constexpr uint8_t MARKER_0 = 0xFE;
constexpr uint8_t MARKER_1 = 0x38;
}  // namespace

Far NativeTable::install(Far at, NativeRoutine routine, NativeReturn kind) {
  if (routines_.size() >= 0xFFFF) throw MachineFault("too many native routines");
  const auto number = uint16_t(routines_.size());
  routines_.push_back(std::move(routine));
  const uint32_t base = at.linear();
  memory_.write8(base, MARKER_0);
  memory_.write8(base + 1, MARKER_1);
  memory_.write16(base + 2, number);
  memory_.write8(base + 4, uint8_t(kind));
  return at;
}

void NativeTable::invoke(Far target, Regs& regs, const char* how) {
  const uint32_t base = target.linear();
  const uint8_t first = memory_.read8(base);
  if (first == OPCODE_IRET || first == OPCODE_RETF) return;
  if (first == MARKER_0 && memory_.read8(base + 1) == MARKER_1) {
    const uint16_t number = memory_.read16(base + 2);
    if (number < routines_.size()) {
      routines_[number](regs);
      return;
    }
  }
  char text[128];
  std::snprintf(text, sizeof text, "%s %04X:%04X, where no routine is (byte %02X)", how,
                unsigned(target.seg), unsigned(target.off), unsigned(first));
  throw MachineFault(text);
}

}  // namespace pc
