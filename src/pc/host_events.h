#pragma once
// The host side of real time: waits for terminal input (or another host event)
// and queues what arrives into the machine's input devices.

#include <cstdint>

namespace pc {

class HostEvents {
 public:
  // A wait that only host input ends (no timer of the machine is due).
  static constexpr uint64_t NO_TIMEOUT = UINT64_MAX;

  virtual ~HostEvents() = default;
  // Blocks for at most timeoutNs (NO_TIMEOUT: without limit), or until host input
  // has been queued.
  virtual void wait(uint64_t timeoutNs) = 0;
  // Called at every tick the machine runs, whether or not its program waits:
  // what the program changed on the screen is shown now (only that).
  virtual void present() {}
};

}  // namespace pc
