#pragma once
// Machine time in nanoseconds: virtual (moved by the machine itself) or real
// (the host's monotonic clock).

#include <chrono>
#include <cstdint>

#include "pc/machine_config.h"

namespace pc {

class Clock {
 public:
  explicit Clock(TimeMode mode);
  TimeMode mode() const { return mode_; }
  uint64_t nowNs() const;
  // Virtual time only: moves the clock forward to `ns` (never back).
  void advanceTo(uint64_t ns);

 private:
  TimeMode mode_;
  uint64_t virtualNs_ = 0;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace pc
