#pragma once
// The 8259 interrupt controller: eight IRQ lines, IRQ 0 the highest priority,
// vectors 08h to 0Fh. Port 20h takes end-of-interrupt commands (and OCW3 to read
// IRR or ISR), port 21h is the mask register.

#include <cstdint>

#include "pc/port_bus.h"

namespace pc {

inline constexpr uint8_t IRQ_VECTOR_BASE = 0x08;
inline constexpr uint8_t PIC_COMMAND_PORT = 0x20;
inline constexpr uint8_t PIC_DATA_PORT = 0x21;
inline constexpr uint8_t PIC_EOI = 0x20;

class Pic {
 public:
  void attach(PortBus& ports);

  void raise(int irq) { requests_ |= uint8_t(1u << irq); }
  // The IRQ to deliver now: requested, not masked, and of higher priority than
  // every IRQ in service; -1 when there is none.
  int nextPending() const;
  void acknowledge(int irq);
  void endOfInterrupt();
  // Specific: ends the given IRQ.
  void endOfInterrupt(int irq) { inService_ = uint8_t(inService_ & ~(1u << irq)); }

  uint8_t mask() const { return mask_; }
  uint8_t inService() const { return inService_; }
  uint8_t requests() const { return requests_; }

 private:
  void command(uint8_t value);
  uint8_t mask_ = 0;
  uint8_t requests_ = 0;
  uint8_t inService_ = 0;
  bool readInService_ = false;
};

}  // namespace pc
