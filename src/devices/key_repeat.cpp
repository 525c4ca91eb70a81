#include "devices/key_repeat.h"

#include <algorithm>

#include "devices/bios_data.h"
#include "devices/screen_services.h"

namespace devices {
namespace {

constexpr uint8_t KEYBOARD_VECTOR = 0x09;
constexpr uint8_t TICK_VECTOR = 0x1C;
constexpr uint8_t DOS_VECTOR = 0x21;
constexpr uint8_t DOS_TERMINATE = 0x4C;
constexpr uint8_t TOGGLE_BITS = 0xF0;
constexpr uint8_t CAPS_LOCK = 0x40, NUM_LOCK = 0x20, INSERT = 0x80;
// One slot of the sixteen always stays free, so an empty buffer takes 15.
constexpr uint16_t MAX_KEYS_PER_REPEAT = 15;

// The three hooks: vector, handler slot, the bit in KeyRepeatState::Hooked and
// the vector each passes calls on to.
struct HookedVector {
  uint8_t vector;
  DeviceHook slot;
  uint8_t bit;
  pc::Far KeyRepeatState::*saved;
};
constexpr HookedVector HOOKS[] = {
    {TICK_VECTOR, DeviceHook::KEY_REPEAT_TICK, 1, &KeyRepeatState::saved1C},
    {KEYBOARD_VECTOR, DeviceHook::KEY_REPEAT_KEYBOARD, 2, &KeyRepeatState::saved09},
    {DOS_VECTOR, DeviceHook::KEY_REPEAT_DOS, 4, &KeyRepeatState::saved21},
};

void DrawIndicators(DeviceContext& c, KeyRepeatState& s) {
  const uint8_t toggles = c.machine.memory().read8(SHIFT_STATE) & TOGGLE_BITS;
  s.ShownToggles = toggles;
  struct Field {
    uint8_t bit;
    const char* text;
    int16_t column;
  };
  static constexpr Field FIELDS[] = {
      {CAPS_LOCK, "Cap", 0}, {NUM_LOCK, "Num", 4}, {INSERT, "Ins", 8}};
  ScreenServices screen(c);
  for (const Field& f : FIELDS) {
    screen.PrintText((toggles & f.bit) ? f.text : "   ", 0, s.IndicatorRow,
                     int16_t(s.IndicatorCol + f.column), s.IndicatorAttr);
  }
}

void Unhook(DeviceContext& c) {
  KeyRepeatState& s = c.state().repeat;
  s.RepeatKey = 0;
  s.RepeatArmed = 0;
  if (!s.Active) return;
  s.Active = 0;
  pc::Machine& m = c.machine;
  for (const HookedVector& h : HOOKS) {
    if (!(s.Hooked & h.bit) || m.vector(h.vector) != c.hookSlot(h.slot)) continue;
    m.setVector(h.vector, s.*h.saved);
    s.Hooked = uint8_t(s.Hooked & ~h.bit);
  }
}

void KeyboardInterrupt(DeviceContext& c, pc::Regs& regs) {
  pc::Machine& m = c.machine;
  pc::Memory& memory = m.memory();
  KeyRepeatState& s = c.state().repeat;
  if (!s.Active) return m.callInterrupt(s.saved09, regs);
  s.InKeyboardInterrupt = 1;
  const uint8_t wasArmed = s.RepeatArmed;
  s.RepeatArmed = 0;
  const uint16_t noted = memory.read16(KEY_BUFFER_TAIL);
  m.sti();
  m.callInterrupt(s.saved09, regs);

  const bool tailMoved = memory.read16(KEY_BUFFER_TAIL) != noted;
  if (!tailMoved && (memory.read8(KEYBOARD_FLAGS_3) & PREFIX_PENDING_BITS) != 0) {
    // Only the E0h or E1h prefix of a grey key arrived: its code follows in
    // the next interrupt. Taking the prefix for a released key would let the
    // keyboard's own repeat of every grey key through.
    s.RepeatArmed = wasArmed;
  } else if (memory.read8(ALT_KEYPAD) != 0) {
    s.AltEntryPending = 1;
    s.RepeatKey = 0;
  } else if (!tailMoved) {
    s.RepeatKey = 0;
  } else if (s.AltEntryPending) {
    // The character of an Alt + digits entry is never repeated.
    s.AltEntryPending = 0;
    s.RepeatKey = 0;
  } else {
    uint16_t key = memory.read16(pc::Far{BIOS_DATA_SEGMENT, noted});
    if ((key & 0xFF) == 0xE0) key &= 0xFF00;
    if (key == s.RepeatKey) {
      // The keyboard's own repeat: take it out again.
      memory.write16(KEY_BUFFER_TAIL, noted);
    } else {
      s.RepeatKey = key;
      s.FirstDelay = FIRST_REPEAT_DELAY;
      s.RepeatGap = s.GapReload;
    }
    s.RepeatArmed = 1;
  }
  if (s.IndicatorAttr != 0 && (memory.read8(SHIFT_STATE) & TOGGLE_BITS) != s.ShownToggles)
    DrawIndicators(c, s);
  s.InKeyboardInterrupt = 0;
}

void TickInterrupt(DeviceContext& c, pc::Regs& regs) {
  pc::Machine& m = c.machine;
  KeyRepeatState& s = c.state().repeat;
  m.callInterrupt(s.saved1C, regs);
  if (!s.Active || s.InKeyboardInterrupt || !s.RepeatArmed) return;
  if (s.FirstDelay > 0) {
    --s.FirstDelay;
    return;
  }
  if (s.RepeatGap > 0) {
    --s.RepeatGap;
    return;
  }
  pc::Memory& memory = m.memory();
  uint16_t tail = memory.read16(KEY_BUFFER_TAIL);
  if (memory.read16(KEY_BUFFER_HEAD) != tail) return;
  const bool wasEnabled = m.interruptsEnabled();
  m.cli();
  for (uint16_t i = 0; i < s.KeysPerRepeat; ++i) {
    memory.write16(pc::Far{BIOS_DATA_SEGMENT, tail}, s.RepeatKey);
    tail = NextKeySlot(tail);
  }
  memory.write16(KEY_BUFFER_TAIL, tail);
  if (wasEnabled) m.sti();
  s.RepeatGap = s.GapReload;
}

// The tick routine's catch-up rule: disarmed it does nothing; armed, it counts
// the delay and the gap down and repeats on the tick after.
uint64_t TicksUntilDue(const KeyRepeatState& s) {
  if (!s.Active || s.InKeyboardInterrupt || !s.RepeatArmed) return pc::TICKS_NEVER_DUE;
  return uint64_t{s.FirstDelay} + s.RepeatGap + 1;
}

void CatchUpTicks(KeyRepeatState& s, uint64_t count) {
  if (TicksUntilDue(s) == pc::TICKS_NEVER_DUE) return;
  const uint64_t delay = std::min<uint64_t>(count, s.FirstDelay);
  s.FirstDelay = uint8_t(s.FirstDelay - delay);
  s.RepeatGap = uint8_t(s.RepeatGap - std::min<uint64_t>(count - delay, s.RepeatGap));
}

void DosInterrupt(DeviceContext& c, pc::Regs& regs) {
  const pc::Far previous = c.state().repeat.saved21;
  if (regs.ah() == DOS_TERMINATE) Unhook(c);
  c.machine.callInterrupt(previous, regs);
}

using Hook = void (*)(DeviceContext& context, pc::Regs& regs);

// A hook's routine in its slot; it finds the device area by the address it was
// given, so it holds nothing that could go stale.
pc::Far Place(const DeviceContext& c, DeviceHook slot, Hook hook) {
  return c.machine.installNative(c.hookSlot(slot), [m = &c.machine, segment = c.dataSegment,
                                                    offset = c.areaOffset, hook](pc::Regs& regs) {
    DeviceContext context{*m, segment, offset};
    hook(context, regs);
  });
}

}  // namespace

void KeyRepeat::Install(int16_t rate, int16_t row, int16_t col, int16_t attr) {
  KeyRepeatState& s = context_.state().repeat;
  s.IndicatorRow = row;
  s.IndicatorCol = col;
  s.IndicatorAttr = attr;
  s.ShownToggles = 0xFF;
  const uint16_t r = uint16_t(rate);
  if (r > 4) {
    s.KeysPerRepeat = std::min<uint16_t>(uint16_t(r - 3), MAX_KEYS_PER_REPEAT);
    s.GapReload = 0;
  } else {
    s.KeysPerRepeat = 1;
    s.GapReload = uint8_t(4 - r);
  }
  if (s.Active) return;

  // The routines are placed anew each time: while the image was parked, the
  // memory under it belonged to other programs, and DOS released what was there.
  pc::Machine& m = context_.machine;
  Place(context_, DeviceHook::KEY_REPEAT_KEYBOARD, KeyboardInterrupt);
  const pc::Far tick = Place(context_, DeviceHook::KEY_REPEAT_TICK, TickInterrupt);
  Place(context_, DeviceHook::KEY_REPEAT_DOS, DosInterrupt);
  const DeviceContext& c = context_;
  m.declareTickCatchUp(tick,
                       {.ticksUntilDue = [c] { return TicksUntilDue(c.state().repeat); },
                        .catchUp = [c](uint64_t count) { CatchUpTicks(c.state().repeat, count); },
                        .passesTo = [c] { return c.state().repeat.saved1C; }});
  for (const HookedVector& h : HOOKS) {
    if (s.Hooked & h.bit) continue;  // still in the chain another program hooked over
    s.*h.saved = m.vector(h.vector);
    m.setVector(h.vector, context_.hookSlot(h.slot));
    s.Hooked = uint8_t(s.Hooked | h.bit);
  }
  s.Active = 1;
  hookedHere_ = true;
  if (attr != 0) DrawIndicators(context_, s);
}

KeyRepeat::~KeyRepeat() {
  if (hookedHere_) Remove();
}

void KeyRepeat::Remove() {
  Unhook(context_);
  hookedHere_ = false;
}

}  // namespace devices
