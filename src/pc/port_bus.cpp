/*
 * Routes port reads and writes to the device handlers through a slot table indexed by port number.
 */
#include "pc/port_bus.h"

namespace pc {

void PortBus::map(uint16_t port, Reader reader, Writer writer) {
  Handlers handlers{std::move(reader), std::move(writer)};
  // Mapping a port again replaces both its handlers in place, so a null reader or writer removes
  // the earlier one.
  if (slots_[port] != 0) {
    handlers_[slots_[port] - 1] = std::move(handlers);
    return;
  }
  handlers_.push_back(std::move(handlers));
  slots_[port] = uint32_t(handlers_.size());
}

uint8_t PortBus::in(uint16_t port) {
  const uint32_t slot = slots_[port];
  if (slot == 0 || !handlers_[slot - 1].reader) return 0xFF;
  return handlers_[slot - 1].reader();
}

void PortBus::out(uint16_t port, uint8_t value) {
  const uint32_t slot = slots_[port];
  if (slot != 0 && handlers_[slot - 1].writer) handlers_[slot - 1].writer(value);
}

}  // namespace pc
