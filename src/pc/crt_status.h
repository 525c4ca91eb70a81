#pragma once
// The CRT controller's status port (3DAh colour, 3BAh monochrome). Bit 0 (display
// enable / horizontal retrace) toggles on every read, bit 3 (vertical retrace)
// every 64 reads, so a retrace wait always ends quickly.

#include <cstdint>

#include "pc/port_bus.h"

namespace pc {

class CrtStatus {
 public:
  void attach(PortBus& ports, uint16_t port);
  uint32_t reads() const { return reads_; }

 private:
  uint32_t reads_ = 0;
};

}  // namespace pc
