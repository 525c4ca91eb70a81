/*
 * Turns a match with the stored hot key into a pop-up request in the activation state.
 * KeyboardInterrupt saves the toggle states there and sets hotKeyFlag; RestoreShiftFlags writes
 * them back only if that flag is set, so a pop-up started in another way leaves the shift bytes
 * alone.
 */
#include "kernel/hot_key.h"

#include "pc/bios/bios.h"

namespace kernel {

namespace {

constexpr uint8_t SHIFT_KEYS = 0x0F;
constexpr uint8_t TOGGLES = 0xF0;
constexpr uint8_t SHIFT2_IGNORED = 0x03;  // left Ctrl and left Alt: already in bits 2 and 3
constexpr uint8_t SHIFT2_KEPT_AT_MATCH = 0x07;

bool BufferEmpty(const pc::BiosDataArea& bda) {
  return bda.word(pc::bda::KEY_HEAD) == bda.word(pc::bda::KEY_TAIL);
}

// The key word stored last: the slot before the tail, the last slot when
// the tail is at the start of the buffer.
uint16_t LastStoredKey(const pc::BiosDataArea& bda) {
  const uint16_t tail = bda.word(pc::bda::KEY_TAIL);
  const uint16_t slot =
      tail == pc::bda::KEY_BUFFER ? uint16_t(pc::bda::KEY_BUFFER_END - 2) : uint16_t(tail - 2);
  return bda.word(slot);
}

}  // namespace

// With Caps Lock on and left Ctrl held, 0040:0017 reads 44h and 0040:0018 reads 01h, which gives
// 0004h.
uint16_t ShiftStateValue(const pc::BiosDataArea& bda) {
  return uint16_t((bda.byte(pc::bda::SHIFT_FLAGS) & SHIFT_KEYS) |
                  (bda.byte(pc::bda::SHIFT_FLAGS_2) & ~SHIFT2_IGNORED & 0xFF) << 8);
}

void KeyboardInterrupt(KernelCore& core, pc::Regs& regs) {
  ActivationState& a = core.data.activation;
  pc::Machine& machine = core.machine;
  if (a.settleTicks != 0 || a.popUpActive) {
    machine.callInterrupt(core.data.previous09, regs);
    return;
  }
  pc::BiosDataArea& bda = machine.bios().dataArea();
  // Taken before the previous handler runs, so that writing it back later drops whatever that
  // handler stored.
  const uint16_t tail = bda.word(pc::bda::KEY_TAIL);
  machine.callInterrupt(core.data.previous09, regs);

  bool match = false;
  // A scan code of 0 makes the shift keys alone the hot key. Otherwise the buffer must hold a key,
  // or a stale word could match; 1E61h, for example, has scan code 1Eh.
  if (ShiftStateValue(bda) == a.hotKeyMask)
    match = a.hotKeyScan == 0 || (!BufferEmpty(bda) && (LastStoredKey(bda) >> 8) == a.hotKeyScan);
  if (match) {
    // Request, reason and saved toggles must change as one step, without a timer tick seeing half
    // of them.
    const bool enabled = machine.interruptsEnabled();
    machine.cli();
    a.reason = ACTIVATION_HOT_KEY;
    a.request = 1;
    a.hotKeyFlag = 1;
    const uint8_t flags = bda.byte(pc::bda::SHIFT_FLAGS);
    a.savedToggles = uint8_t(flags & TOGGLES);
    bda.setByte(pc::bda::SHIFT_FLAGS, uint8_t(flags & TOGGLES));
    bda.setByte(pc::bda::SHIFT_FLAGS_2,
                uint8_t(bda.byte(pc::bda::SHIFT_FLAGS_2) & SHIFT2_KEPT_AT_MATCH));
    if (enabled) machine.sti();
  }
  if (a.request && !BufferEmpty(bda)) bda.setWord(pc::bda::KEY_TAIL, tail);
}

void RestoreShiftFlags(KernelCore& core) {
  ActivationState& a = core.data.activation;
  if (a.hotKeyFlag) {
    pc::BiosDataArea& bda = core.machine.bios().dataArea();
    bda.setByte(pc::bda::SHIFT_FLAGS, a.savedToggles);
    bda.setByte(pc::bda::SHIFT_FLAGS_2,
                uint8_t(bda.byte(pc::bda::SHIFT_FLAGS_2) & SHIFT2_KEPT_AT_MATCH));
  }
  a.hotKeyFlag = 0;
}

}  // namespace kernel
