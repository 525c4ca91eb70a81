#include "pc/pic.h"

namespace pc {

void Pic::attach(PortBus& ports) {
  ports.map(
      PIC_COMMAND_PORT, [this] { return readInService_ ? inService_ : requests_; },
      [this](uint8_t v) { command(v); });
  ports.map(
      PIC_DATA_PORT, [this] { return mask_; }, [this](uint8_t v) { mask_ = v; });
}

int Pic::nextPending() const {
  for (int irq = 0; irq < 8; ++irq) {
    const auto bit = uint8_t(1u << irq);
    if (inService_ & bit) return -1;  // everything from here on has lower priority
    if ((requests_ & bit) && !(mask_ & bit)) return irq;
  }
  return -1;
}

void Pic::acknowledge(int irq) {
  const auto bit = uint8_t(1u << irq);
  requests_ = uint8_t(requests_ & ~bit);
  inService_ |= bit;
}

void Pic::endOfInterrupt() {
  // Non-specific: ends the highest-priority interrupt in service.
  for (int irq = 0; irq < 8; ++irq) {
    const auto bit = uint8_t(1u << irq);
    if (inService_ & bit) {
      inService_ = uint8_t(inService_ & ~bit);
      return;
    }
  }
}

void Pic::command(uint8_t value) {
  if (value == PIC_EOI) {
    endOfInterrupt();
  } else if ((value & 0xF8) == 0x60) {  // specific EOI
    endOfInterrupt(value & 7);
  } else if (value == 0x0A || value == 0x0B) {  // OCW3: choose IRR or ISR for reads
    readInService_ = value == 0x0B;
  }
}

}  // namespace pc
