#include "pc/port_bus.h"

namespace pc {

void PortBus::map(uint16_t port, Reader reader, Writer writer) {
  ports_[port] = Handlers{std::move(reader), std::move(writer)};
}

uint8_t PortBus::in(uint16_t port) {
  const auto found = ports_.find(port);
  if (found == ports_.end() || !found->second.reader) return 0xFF;
  return found->second.reader();
}

void PortBus::out(uint16_t port, uint8_t value) {
  const auto found = ports_.find(port);
  if (found != ports_.end() && found->second.writer) found->second.writer(value);
}

}  // namespace pc
