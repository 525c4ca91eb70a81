/*
 * Replaces the keyboard's own key repeat with one paced by the timer tick. The keyboard routine
 * lets the old handler store a key, then notes it in state_ and arms the repeat; the tick routine
 * counts down a delay and a gap, then puts copies into the BIOS key buffer. The DOS routine takes
 * the hooks out when the program terminates. Install saves the old vectors that all three routines
 * pass calls on to, and Remove restores them. For ticks handled in bulk, ticksUntilDue and
 * catchUpTicks mirror the same countdown.
 */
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

}  // namespace

KeyRepeat::KeyRepeat(DeviceContext& context, ScreenServices& screen)
    : context_(context), screen_(screen) {}

// Rates 0 to 4 repeat one key with a gap of 4 down to 0 ticks; higher rates drop the gap and add
// keys. Rate 2 gives one key every third tick, rate 6 three keys on each tick. A negative rate
// wraps to a large number and gets the maximum of 15.
void KeyRepeat::Install(int16_t rate, int16_t row, int16_t col, int16_t attr) {
  state_.IndicatorRow = row;
  state_.IndicatorCol = col;
  state_.IndicatorAttr = attr;
  // The toggles are masked to the high four bits and can't equal FFh, so the next keyboard
  // interrupt redraws the indicators if they are on.
  state_.ShownToggles = 0xFF;
  const uint16_t r = uint16_t(rate);
  if (r > 4) {
    state_.KeysPerRepeat = std::min<uint16_t>(uint16_t(r - 3), MAX_KEYS_PER_REPEAT);
    state_.GapReload = 0;
  } else {
    state_.KeysPerRepeat = 1;
    state_.GapReload = uint8_t(4 - r);
  }
  // A second call only changes the settings: saving the vectors again would store these routines
  // as their own predecessors, and they would call themselves.
  if (installed()) return;

  pc::Machine& m = context_.machine;
  // The routines are made once and kept through Remove, so a later Install uses them again.
  if (at09_.isNull()) {
    at09_ = m.romRoutine([this](pc::Regs& regs) { keyboardInterrupt(regs); });
    at1C_ = m.romRoutine([this](pc::Regs& regs) { tickInterrupt(regs); });
    at21_ = m.romRoutine([this](pc::Regs& regs) { dosInterrupt(regs); });
    m.declareTickCatchUp(at1C_, {.ticksUntilDue = [this] { return ticksUntilDue(); },
                                 .catchUp = [this](uint64_t count) { catchUpTicks(count); },
                                 .passesTo = [this] { return state_.saved1C; }});
  }
  state_.saved1C = m.vector(TICK_VECTOR);
  state_.saved09 = m.vector(KEYBOARD_VECTOR);
  state_.saved21 = m.vector(DOS_VECTOR);
  m.setVector(TICK_VECTOR, at1C_);
  m.setVector(KEYBOARD_VECTOR, at09_);
  m.setVector(DOS_VECTOR, at21_);
  if (attr != 0) drawIndicators();
}

KeyRepeat::~KeyRepeat() {
  // The vectors must stop pointing at the routines before these are released.
  Remove();
  // The routines capture this object: they go with it.
  if (!at09_.isNull())
    for (const pc::Far at : {at09_, at1C_, at21_}) context_.machine.releaseRomRoutine(at);
}

void KeyRepeat::Remove() {
  state_.RepeatKey = 0;
  state_.RepeatArmed = false;
  if (!installed()) return;
  pc::Machine& m = context_.machine;
  m.setVector(TICK_VECTOR, state_.saved1C);
  m.setVector(KEYBOARD_VECTOR, state_.saved09);
  m.setVector(DOS_VECTOR, state_.saved21);
  state_.saved1C = {};
  state_.saved09 = {};
}

void KeyRepeat::keyboardInterrupt(pc::Regs& regs) {
  pc::Machine& m = context_.machine;
  pc::Memory& memory = m.memory();
  state_.InKeyboardInterrupt = true;
  const bool wasArmed = state_.RepeatArmed;
  state_.RepeatArmed = false;
  // The tail serves twice: a change shows that a key was stored, and the old value is the slot it
  // went to.
  const uint16_t noted = memory.read16(KEY_BUFFER_TAIL);
  // Ticks can now run inside the old handler; InKeyboardInterrupt keeps them from adding keys,
  // which would move the tail and look like a key press.
  m.sti();
  m.callInterrupt(state_.saved09, regs);

  const bool tailMoved = memory.read16(KEY_BUFFER_TAIL) != noted;
  if (!tailMoved && (memory.read8(KEYBOARD_FLAGS_3) & PREFIX_PENDING_BITS) != 0) {
    // Only the E0h or E1h prefix of a grey key arrived: its code follows in
    // the next interrupt. Taking the prefix for a released key would let the
    // keyboard's own repeat of every grey key through.
    state_.RepeatArmed = wasArmed;
  } else if (memory.read8(ALT_KEYPAD) != 0) {
    // A number is being typed with Alt held. The flag makes the character it produces later count
    // as an entry, not as a held key.
    state_.AltEntryPending = true;
    state_.RepeatKey = 0;
  } else if (!tailMoved) {
    // Nothing was stored, as on a key release. Forgetting the key makes its next press count as
    // new, with the full first delay.
    state_.RepeatKey = 0;
  } else if (state_.AltEntryPending) {
    // The character of an Alt + digits entry is never repeated.
    state_.AltEntryPending = false;
    state_.RepeatKey = 0;
  } else {
    uint16_t key = memory.read16(pc::Far{BIOS_DATA_SEGMENT, noted});
    // Grey keys carry E0h as their character; clearing it turns 48E0h into 4800h, for the
    // comparison as well as for the copies.
    if ((key & 0xFF) == 0xE0) key &= 0xFF00;
    // Delay and gap are left alone here, so the countdown of a held key runs on.
    if (key == state_.RepeatKey) {
      // The keyboard's own repeat: take it out again.
      memory.write16(KEY_BUFFER_TAIL, noted);
    } else {
      state_.RepeatKey = key;
      state_.FirstDelay = FIRST_REPEAT_DELAY;
      state_.RepeatGap = state_.GapReload;
    }
    state_.RepeatArmed = true;
  }
  if (state_.IndicatorAttr != 0 &&
      (memory.read8(SHIFT_STATE) & TOGGLE_BITS) != state_.ShownToggles) {
    drawIndicators();
  }
  state_.InKeyboardInterrupt = false;
}

void KeyRepeat::tickInterrupt(pc::Regs& regs) {
  pc::Machine& m = context_.machine;
  m.callInterrupt(state_.saved1C, regs);
  if (state_.InKeyboardInterrupt || !state_.RepeatArmed) return;
  if (state_.FirstDelay > 0) {
    --state_.FirstDelay;
    return;
  }
  if (state_.RepeatGap > 0) {
    --state_.RepeatGap;
    return;
  }
  pc::Memory& memory = m.memory();
  uint16_t tail = memory.read16(KEY_BUFFER_TAIL);
  // Copies go only into an empty buffer, so they can't pile up behind a slow program and up to 15
  // always fit. Otherwise the gap stays at 0 and the next tick tries again.
  if (memory.read16(KEY_BUFFER_HEAD) != tail) return;
  const bool wasEnabled = m.interruptsEnabled();
  // No keyboard interrupt may store a key between the slot writes and the new tail. The interrupt
  // flag is afterwards put back as it was found.
  m.cli();
  for (uint16_t i = 0; i < state_.KeysPerRepeat; ++i) {
    memory.write16(pc::Far{BIOS_DATA_SEGMENT, tail}, state_.RepeatKey);
    tail = NextKeySlot(tail);
  }
  memory.write16(KEY_BUFFER_TAIL, tail);
  if (wasEnabled) m.sti();
  state_.RepeatGap = state_.GapReload;
}

uint64_t KeyRepeat::ticksUntilDue() const {
  // Disarmed, the tick routine does nothing; armed, it counts the delay and the
  // gap down and repeats on the tick after.
  if (state_.InKeyboardInterrupt || !state_.RepeatArmed) return pc::TICKS_NEVER_DUE;
  // With a delay of 3 and a gap of 2, five ticks count down and the sixth repeats.
  return uint64_t{state_.FirstDelay} + state_.RepeatGap + 1;
}

// Uses up the delay first, then the gap: 4 ticks on a delay of 3 and a gap of 2 leave 0 and 1. It
// inserts no keys, so `count` must stay below ticksUntilDue() or a repeat is lost.
void KeyRepeat::catchUpTicks(uint64_t count) {
  if (ticksUntilDue() == pc::TICKS_NEVER_DUE) return;
  const uint64_t delay = std::min<uint64_t>(count, state_.FirstDelay);
  state_.FirstDelay = uint8_t(state_.FirstDelay - delay);
  state_.RepeatGap =
      uint8_t(state_.RepeatGap - std::min<uint64_t>(count - delay, state_.RepeatGap));
}

void KeyRepeat::dosInterrupt(pc::Regs& regs) {
  // Copied before Remove touches state_, so the terminate call still reaches the old handler.
  const pc::Far previous = state_.saved21;
  if (regs.ah() == DOS_TERMINATE) Remove();
  context_.machine.callInterrupt(previous, regs);
}

void KeyRepeat::drawIndicators() {
  const uint8_t toggles = context_.machine.memory().read8(SHIFT_STATE) & TOGGLE_BITS;
  state_.ShownToggles = toggles;
  struct Field {
    uint8_t bit;
    const char* text;
    int16_t column;
  };
  static constexpr Field FIELDS[] = {
      {CAPS_LOCK, "Cap", 0}, {NUM_LOCK, "Num", 4}, {INSERT, "Ins", 8}};
  for (const Field& f : FIELDS) {
    // A toggle that is off is overwritten with three blanks, which erases its label.
    screen_.PrintText((toggles & f.bit) ? f.text : "   ", 0, state_.IndicatorRow,
                      int16_t(state_.IndicatorCol + f.column), state_.IndicatorAttr);
  }
}

}  // namespace devices
