/*
 * Reports machine time from a counter that advanceTo raises, or as steady-clock nanoseconds since
 * construction; in real mode nowNs ignores that counter.
 */
#include "pc/clock.h"

namespace pc {

Clock::Clock(TimeMode mode) : mode_(mode), start_(std::chrono::steady_clock::now()) {}

uint64_t Clock::nowNs() const {
  if (mode_ == TimeMode::VIRTUAL) return virtualNs_;
  return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now() - start_)
                      .count());
}

void Clock::advanceTo(uint64_t ns) {
  if (ns > virtualNs_) virtualNs_ = ns;
}

}  // namespace pc
