#pragma once
// The I/O port space. Devices map the ports they answer; an unmapped port
// reads FFh and ignores writes, as on a real bus.

#include <cstdint>
#include <functional>
#include <vector>

namespace pc {

class PortBus {
 public:
  using Reader = std::function<uint8_t()>;
  using Writer = std::function<void(uint8_t)>;

  void map(uint16_t port, Reader reader, Writer writer);
  uint8_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);

 private:
  static constexpr size_t PORT_COUNT = 0x10000;
  struct Handlers {
    Reader reader;
    Writer writer;
  };
  // Programs poll ports in tight loops (a status port read thousands of times):
  // every port has a slot, 0 for none, else one more than its handlers' index.
  std::vector<uint32_t> slots_ = std::vector<uint32_t>(PORT_COUNT, 0);
  std::vector<Handlers> handlers_;
};

}  // namespace pc
