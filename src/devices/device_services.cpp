#include "devices/device_services.h"

#include <new>
#include <stdexcept>

namespace devices {

DeviceServices::DeviceServices(pc::Machine& machine, uint16_t dataSegment, uint16_t areaOffset)
    : context_{machine, dataSegment, areaOffset},
      screen_(context_),
      input_(context_),
      files_(context_),
      tone_(context_) {
  // The state records need their alignment, which a paragraph gives.
  if (areaOffset % 16 != 0) throw std::invalid_argument("the device area must start a paragraph");
  new (&context_.state()) DeviceState{};
}

}  // namespace devices
