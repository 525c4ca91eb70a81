/*
 * Binds native callables to far addresses through a marker in machine memory whose number indexes
 * the table. A call reads the marker, checks it against the entry's address and form, then runs
 * the entry's function pointer. routines_ and owned_ run in parallel by number, and free_ holds
 * the numbers ready for reuse. Releasing marks an entry at once, but its callable is destroyed
 * only when no call is in progress, so a routine may replace or release itself while it runs.
 */
#include "pc/native_table.h"

#include <cstdio>

#include "pc/machine_fault.h"

namespace pc {

namespace {
constexpr uint8_t MARKER_0 = 0xFE;
constexpr uint8_t MARKER_1 = 0x38;
constexpr size_t MAX_ROUTINES = 0xFFFF;
}  // namespace

Far NativeTable::install(Far at, NativeRoutine routine, NativeReturn kind, bool exactForm) {
  if (!routine) throw MachineFault("installing an empty native routine");
  // The routine whose marker is there now is replaced; one whose marker was
  // overwritten (a parked image's, say) is not this place's any more.
  if (const int previous = routineAt(at); previous >= 0) retireOrMark(uint16_t(previous));
  uint16_t number = 0;
  // An idle routine replaced just above has put its number here, so the new one takes that number
  // again; a running one keeps its number until its last call leaves.
  if (!free_.empty()) {
    number = free_.back();
    free_.pop_back();
  } else {
    // Numbers stop at FFFEh, so each fits the marker's 16-bit word.
    if (routines_.size() >= MAX_ROUTINES) throw MachineFault("too many native routines");
    number = uint16_t(routines_.size());
    routines_.emplace_back();
    owned_.emplace_back();
  }
  ++generation_;
  const uint32_t base = at.linear();
  owned_[number] = Owned{std::move(routine), {}};
  // The pointers come from the stored owner, since the argument gave up its object in the move.
  const NativeRoutine& owner = owned_[number].routine;
  routines_[number] = Entry{owner.call(), owner.object(), base, at, 0, exactForm, false, false};
  memory_.write8(base, MARKER_0);
  memory_.write8(base + 1, MARKER_1);
  memory_.write16(base + 2, number);
  memory_.write8(base + 4, uint8_t(kind));
  return at;
}

void NativeTable::invoke(Far target, Regs& regs, const char* how, int vector) {
  const uint32_t base = target.linear();
  const uint8_t first = memory_.read8(base);
  if (first == OPCODE_IRET || first == OPCODE_RETF) return;
  const char* what = "where no routine is";
  if (first == MARKER_0 && memory_.read8(base + 1) == MARKER_1) {
    const uint16_t number = memory_.read16(base + 2);
    // A marker copied to another address carries a valid number but the wrong base, and ends in
    // the fault below.
    if (number < routines_.size() && routines_[number].at == base) {
      Entry& entry = routines_[number];
      // 1234:0010 and 1235:0000 are both linear 12350h, but only the form given to install
      // matches.
      if (entry.exactForm && entry.form != target) {
        what = "a place used again since its routine was released";
      } else if (!entry.released) {
        // The count keeps the routine alive if its memory is released meanwhile;
        // the entry itself may move when the routine installs others.
        struct Call {
          NativeTable& table;
          uint16_t number;
          // Runs on a return and on an exception alike. When a released routine has two nested
          // calls, the inner one leaves the count at 1 and the outer one retires it.
          ~Call() {
            Entry& e = table.routines_[number];
            if (--e.calls == 0 && e.released) table.retire(number);
          }
        } call{*this, number};
        ++entry.calls;
        entry.call(entry.object, regs);
        return;
      } else {
        what = "whose routine was released with its memory";
      }
    }
  }
  char call[32];
  if (vector >= 0) {
    std::snprintf(call, sizeof call, "interrupt %02Xh goes to", unsigned(vector));
    how = call;
  }
  char text[160];
  std::snprintf(text, sizeof text, "%s %04X:%04X, %s (byte %02X)", how, unsigned(target.seg),
                unsigned(target.off), what, unsigned(first));
  throw MachineFault(text);
}

int NativeTable::routineAt(Far target) const {
  const uint32_t base = target.linear();
  if (memory_.read8(base) != MARKER_0 || memory_.read8(base + 1) != MARKER_1) return -1;
  const uint16_t number = memory_.read16(base + 2);
  if (number >= routines_.size()) return -1;
  const Entry& entry = routines_[number];
  // The released test is needed because releasing leaves the marker bytes in memory and the
  // address in the entry.
  if (entry.at != base || entry.released || (entry.exactForm && entry.form != target)) return -1;
  return number;
}

bool NativeTable::isBareReturn(Far target) const {
  const uint8_t first = memory_.read8(target.linear());
  return first == OPCODE_IRET || first == OPCODE_RETF;
}

void NativeTable::declareTickCatchUp(Far at, TickCatchUp rule) {
  const int number = routineAt(at);
  if (number < 0) throw MachineFault("a tick catch-up rule for an address without a routine");
  owned_[size_t(number)].tickRule = std::move(rule);
  routines_[size_t(number)].hasTickRule = true;
  ++generation_;
}

const TickCatchUp* NativeTable::tickCatchUp(Far target) const {
  const int number = routineAt(target);
  if (number < 0 || !routines_[size_t(number)].hasTickRule) return nullptr;
  return &owned_[size_t(number)].tickRule;
}

void NativeTable::release(uint32_t linear, uint32_t bytes) {
  // Summed in 64 bits, so a range reaching past FFFFFFFFh does not wrap to a low end.
  const uint64_t end = uint64_t{linear} + bytes;
  for (size_t number = 0; number < routines_.size(); ++number) {
    Entry& entry = routines_[number];
    // Skipping released entries keeps a number from entering free_ twice. Only the marker's first
    // byte decides whether a routine lies in the range.
    if (entry.released || entry.at < linear || entry.at >= end) continue;
    retireOrMark(uint16_t(number));
  }
}

void NativeTable::retireOrMark(uint16_t number) {
  Entry& entry = routines_[number];
  entry.released = true;
  if (entry.calls == 0) retire(number);
}

void NativeTable::retire(uint16_t number) {
  // The entry keeps its address, so that its marker still names a released
  // routine until the number is used again.
  routines_[number].call = nullptr;
  routines_[number].object = nullptr;
  routines_[number].hasTickRule = false;
  // Destroys the callable and its tick rule.
  owned_[number] = {};
  free_.push_back(number);
  ++generation_;
}

}  // namespace pc
