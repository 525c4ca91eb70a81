#pragma once
// The host side of real time: waits for terminal input (or another host event)
// and queues what arrives into the machine's input devices.

#include <cstdint>

namespace pc {

class HostEvents {
 public:
  virtual ~HostEvents() = default;
  // Blocks for at most timeoutNs, or until host input has been queued.
  virtual void wait(uint64_t timeoutNs) = 0;
};

}  // namespace pc
