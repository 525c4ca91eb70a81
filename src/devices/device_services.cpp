/*
 * Builds the shared context first, then the services constructed from it, with screen_ ahead of
 * input_.
 */
#include "devices/device_services.h"

namespace devices {

DeviceServices::DeviceServices(pc::Machine& machine, uint16_t dataSegment, uint16_t scratchOffset)
    : context_{machine, dataSegment, scratchOffset},
      screen_(context_),
      input_(context_, screen_),
      files_(context_),
      tone_(context_) {}

}  // namespace devices
