#pragma once
// Native routines at far addresses. Installing one writes marker bytes into
// the machine's memory (FE 38, a 16-bit routine number, then IRET CFh or RETF
// CBh), so code that inspects a vector's target sees real bytes. A routine
// belongs to the memory it sits in: it answers only at its own address while
// its marker is there, and releasing that memory releases it.

#include <cstdint>
#include <deque>
#include <vector>

#include "pc/far.h"
#include "pc/memory.h"
#include "pc/native_routine.h"
#include "pc/regs.h"
#include "pc/tick_catch_up.h"

namespace pc {

enum class NativeReturn : uint8_t { IRET = 0xCF, RETF = 0xCB };

inline constexpr uint8_t OPCODE_IRET = 0xCF;
inline constexpr uint8_t OPCODE_RETF = 0xCB;
inline constexpr uint16_t NATIVE_MARKER_SIZE = 5;

class NativeTable {
 public:
  explicit NativeTable(Memory& memory) : memory_(memory) {}

  // Writes the marker at `at` and returns `at`; a routine whose marker was
  // there is released (replaced). A routine installed with
  // `exactForm` answers only to that segment:offset form of its address, so
  // that a far pointer to an earlier routine at the same place (another form
  // of it) is a fault, not a call of this one.
  Far install(Far at, NativeRoutine routine, NativeReturn kind = NativeReturn::IRET,
              bool exactForm = false);
  // Runs what the bytes at `target` hold: a marker's routine, or nothing for a
  // bare IRET or RETF. Anything else, or a marker whose routine was released
  // or installed elsewhere, is a machine fault naming the call and the target:
  // "interrupt NNh goes to" for a vector number of 0 to 255, else `how`
  // (formatted only then: calls are the machine's hottest path).
  void invoke(Far target, Regs& regs, const char* how, int vector = -1);
  // Releases the routines installed in [linear, linear + bytes). One that is
  // running (or suspended in a task) is destroyed when its last call leaves.
  void release(uint32_t linear, uint32_t bytes);

  // Routines installed and not released.
  size_t live() const { return routines_.size() - free_.size(); }

  // Attaches a timer routine's catch-up rule to the routine whose marker is at
  // `at` (a machine fault when there is none); it goes when the routine does.
  void declareTickCatchUp(Far at, TickCatchUp rule);
  // The rule of the live routine at `target`; null for anything else.
  const TickCatchUp* tickCatchUp(Far target) const;
  // Whether `target` holds a bare IRET or RETF (a call that does nothing).
  bool isBareReturn(Far target) const;
  // Changes with every routine installed or released and every rule declared, so
  // that what was looked up in the table can be kept until it changes.
  uint64_t generation() const { return generation_; }

 private:
  // What a call looks at, kept small and together; the owners live apart in
  // `owned_`, whose entries never move.
  struct Entry {
    NativeRoutine::Call call = nullptr;
    void* object = nullptr;
    uint32_t at = 0;
    Far form{};
    uint32_t calls = 0;  // calls in progress
    bool exactForm = false;
    bool released = true;
    bool hasTickRule = false;
  };
  struct Owned {
    NativeRoutine routine;
    TickCatchUp tickRule;
  };
  void retire(uint16_t number);
  // Releases a live routine: at once, or when its last call leaves.
  void retireOrMark(uint16_t number);
  // The number of the live routine whose marker is at `target`, -1 when none.
  int routineAt(Far target) const;

  Memory& memory_;
  std::vector<Entry> routines_;
  std::deque<Owned> owned_;     // by number, as routines_; a deque keeps them in place
  std::vector<uint16_t> free_;  // numbers of retired entries, for reuse
  uint64_t generation_ = 0;
};

}  // namespace pc
