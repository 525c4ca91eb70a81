#pragma once
// The I/O port space. Devices map the ports they answer; an unmapped port
// reads FFh and ignores writes, as on a real bus.

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace pc {

class PortBus {
 public:
  using Reader = std::function<uint8_t()>;
  using Writer = std::function<void(uint8_t)>;

  void map(uint16_t port, Reader reader, Writer writer);
  uint8_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);

 private:
  struct Handlers {
    Reader reader;
    Writer writer;
  };
  std::unordered_map<uint16_t, Handlers> ports_;
};

}  // namespace pc
