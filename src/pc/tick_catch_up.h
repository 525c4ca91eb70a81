#pragma once
// How a routine in the timer chains (int 08h and int 1Ch) lets the machine skip
// ticks. While every task waits for input, the machine sleeps until the next host
// event or the next tick that some routine must see, instead of every 55 ms; on
// waking it hands each routine the ticks it slept through, and each does at once
// what those ticks would have done one by one.
//
// A tick may be skipped only when every routine reached through vectors 08h and
// 1Ch declares its rule (Machine::declareTickCatchUp), from the vector along each
// routine's `passesTo` to a bare IRET or a routine that passes the tick to nobody.
// A routine without a rule keeps the ticks coming, so a program that counts ticks
// in a hook sees every one. DOS's idle interrupt (28h) is walked the same way: it
// is issued while DOS waits, so a hook there without a rule is called at least
// once a tick, as it would be without skipping. The rule belongs to the routine's marker bytes: a
// routine whose memory is overwritten or freed loses it with them.
//
// A resident hook declares its rule right after installing itself, e.g.
//     const pc::Far at = m.installNative(where, [this](pc::Regs& r) { tick(r); });
//     m.declareTickCatchUp(at, {.ticksUntilDue = [this] { return armed_ ? 1 : TICKS_NEVER_DUE; },
//                               .catchUp = [](uint64_t) {},
//                               .passesTo = [this] { return saved08_; }});

#include <cstdint>
#include <functional>
#include <limits>

#include "pc/far.h"

namespace pc {

// A routine that will never do more than count the ticks it is handed.
inline constexpr uint64_t TICKS_NEVER_DUE = std::numeric_limits<uint64_t>::max();

struct TickCatchUp {
  // How many ticks from now the routine must really run: 1 is the next tick (it
  // must see it), n lets n - 1 ticks be caught up, TICKS_NEVER_DUE lets any number.
  std::function<uint64_t()> ticksUntilDue;
  // Does what `count` ticks would have done; count is always below ticksUntilDue().
  std::function<void(uint64_t count)> catchUp;
  // Where the routine passes the tick on (the vector it saved); a null Far (or no
  // function) when it passes it to nobody.
  std::function<Far()> passesTo;
};

}  // namespace pc
