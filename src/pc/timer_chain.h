#pragma once
// The routines a tick runs, with their catch-up rules (pc/tick_catch_up.h): the
// timer chains (vectors 08h and 1Ch) and DOS's idle interrupt (28h), each from its
// vector along every routine's `passesTo` to a bare IRET or a routine that passes
// the tick to nobody. The machine asks at every wait; the chains change only when a
// program hooks or unhooks, so they are collected once and kept while the table of
// routines, the three vectors and the bytes at every place visited are unchanged
// and each routine still passes the tick where it did: what a new walk would find.

#include <array>
#include <cstdint>

#include "pc/far.h"
#include "pc/memory.h"
#include "pc/native_table.h"
#include "pc/tick_catch_up.h"

namespace pc {

class TimerChain {
 public:
  // The longest chain followed; a longer one (or a loop) keeps the ticks coming.
  static constexpr int MAX_ROUTINES = 32;

  struct Rules {
    std::array<const TickCatchUp*, MAX_ROUTINES> rule{};
    int count = 0;
  };

  // The rules in the order the routines run; null when some routine in the chains
  // has no rule (every tick must then be delivered).
  const Rules* rules(const Memory& memory, const NativeTable& natives);

 private:
  // A place the walk looked at, and its first bytes then (a routine's marker and
  // number, or a bare return).
  struct Place {
    uint32_t linear = 0;
    uint32_t bytes = 0;
  };
  static constexpr int VECTORS = 3;
  static constexpr int MAX_PLACES = MAX_ROUTINES + VECTORS;

  bool unchanged(const Memory& memory, const NativeTable& natives) const;
  void collect(const Memory& memory, const NativeTable& natives);
  void watch(const Memory& memory, Far at);

  bool collected_ = false;
  bool complete_ = false;
  uint64_t generation_ = 0;
  std::array<Far, VECTORS> vectors_{};
  Rules rules_;
  std::array<Far, MAX_ROUTINES> passesTo_{};  // where each routine passed the tick
  std::array<Place, MAX_PLACES> places_{};
  int placeCount_ = 0;
};

}  // namespace pc
