#include "pc/timer_chain.h"

namespace pc {

namespace {
// The timer chains, and DOS's idle interrupt: a routine hooked there is called
// while DOS waits, so one without a rule is called at every tick as before.
constexpr uint8_t TIMER_VECTORS[] = {0x08, 0x1C, 0x28};

Far VectorAt(const Memory& memory, uint8_t vector) {
  return memory.readFar(Far{0, uint16_t(vector * 4)});
}

Far PassesTo(const TickCatchUp& rule) {
  return rule.passesTo ? rule.passesTo() : Far{};
}
}  // namespace

const TimerChain::Rules* TimerChain::rules(const Memory& memory, const NativeTable& natives) {
  if (!unchanged(memory, natives)) collect(memory, natives);
  return complete_ ? &rules_ : nullptr;
}

bool TimerChain::unchanged(const Memory& memory, const NativeTable& natives) const {
  if (!collected_ || generation_ != natives.generation()) return false;
  for (int i = 0; i < VECTORS; ++i)
    if (VectorAt(memory, TIMER_VECTORS[i]) != vectors_[size_t(i)]) return false;
  for (int i = 0; i < placeCount_; ++i) {
    const Place& place = places_[size_t(i)];
    if (memory.read32(place.linear) != place.bytes) return false;
  }
  // Where a routine passes the tick is its own state: asked again each time.
  for (int i = 0; i < rules_.count; ++i)
    if (PassesTo(*rules_.rule[size_t(i)]) != passesTo_[size_t(i)]) return false;
  return true;
}

void TimerChain::watch(const Memory& memory, Far at) {
  Place& place = places_[size_t(placeCount_++)];
  place.linear = at.linear();
  place.bytes = memory.read32(place.linear);
}

void TimerChain::collect(const Memory& memory, const NativeTable& natives) {
  collected_ = true;
  complete_ = false;
  generation_ = natives.generation();
  rules_.count = 0;
  placeCount_ = 0;
  for (int i = 0; i < VECTORS; ++i) vectors_[size_t(i)] = VectorAt(memory, TIMER_VECTORS[i]);
  for (const Far vector : vectors_) {
    for (Far at = vector;;) {
      watch(memory, at);
      if (natives.isBareReturn(at)) break;
      const TickCatchUp* rule = natives.tickCatchUp(at);
      if (!rule || !rule->ticksUntilDue || !rule->catchUp || rules_.count == MAX_ROUTINES) return;
      const size_t link = size_t(rules_.count++);
      rules_.rule[link] = rule;
      at = passesTo_[link] = PassesTo(*rule);
      if (at.isNull()) break;
    }
  }
  complete_ = true;
}

}  // namespace pc
