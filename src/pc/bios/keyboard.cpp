#include "pc/bios/keyboard.h"

#include "pc/bios/key_table.h"
#include "pc/machine.h"
#include "pc/machine_fault.h"

namespace pc {
namespace {

constexpr uint8_t PREFIX_E0 = 0xE0;
constexpr uint8_t PREFIX_E1 = 0xE1;
constexpr uint8_t BREAK_BIT = 0x80;
constexpr uint8_t SCAN_LEFT_SHIFT = 0x2A;
constexpr uint8_t SCAN_RIGHT_SHIFT = 0x36;
constexpr uint8_t SCAN_CTRL = 0x1D;
constexpr uint8_t SCAN_ALT = 0x38;
constexpr uint8_t SCAN_PRINT_SCREEN = 0x37;
constexpr uint8_t SCAN_NUM_LOCK = 0x45;
constexpr uint8_t SCAN_SCROLL_LOCK = 0x46;
constexpr uint8_t SCAN_INSERT = 0x52;
constexpr uint8_t SCAN_SYSREQ = 0x54;
constexpr uint16_t CTRL_PRINT_SCREEN = 0x7200;
constexpr uint8_t BREAK_PRESSED = 0x80;

// Shift, Ctrl and Alt: held while down, by side.
struct HeldKey {
  uint8_t scan;
  bool grey;
  uint16_t offset;
  uint8_t bit;
};
constexpr HeldKey HELD_KEYS[] = {
    {SCAN_LEFT_SHIFT, false, bda::SHIFT_FLAGS, shift::LEFT_SHIFT},
    {SCAN_RIGHT_SHIFT, false, bda::SHIFT_FLAGS, shift::RIGHT_SHIFT},
    {SCAN_CTRL, false, bda::SHIFT_FLAGS_2, shift2::LEFT_CTRL},
    {SCAN_CTRL, true, bda::KEYBOARD_FLAGS_3, kbd3::RIGHT_CTRL},
    {SCAN_ALT, false, bda::SHIFT_FLAGS_2, shift2::LEFT_ALT},
    {SCAN_ALT, true, bda::KEYBOARD_FLAGS_3, kbd3::RIGHT_ALT},
};

// Caps, Num and Scroll Lock: each press flips the state; held while down.
struct ToggleKey {
  uint8_t scan;
  uint8_t heldBit;   // in 18h
  uint8_t stateBit;  // in 17h
};
constexpr ToggleKey TOGGLE_KEYS[] = {
    {0x3A, shift2::CAPS_HELD, shift::CAPS_ON},
    {SCAN_NUM_LOCK, shift2::NUM_HELD, shift::NUM_ON},
    {SCAN_SCROLL_LOCK, shift2::SCROLL_HELD, shift::SCROLL_ON},
};

// Digits of the keypad keys, for Alt + keypad entry; -1 for the others.
int KeypadDigit(uint8_t scan) {
  constexpr struct {
    uint8_t scan;
    int digit;
  } DIGITS[] = {{0x47, 7}, {0x48, 8}, {0x49, 9}, {0x4B, 4}, {0x4C, 5},
                {0x4D, 6}, {0x4F, 1}, {0x50, 2}, {0x51, 3}, {0x52, 0}};
  for (const auto& d : DIGITS)
    if (d.scan == scan) return d.digit;
  return -1;
}

constexpr uint16_t KeyWord(uint8_t scan, uint8_t ch) {
  return uint16_t((scan << 8) | ch);
}

}  // namespace

void KeyboardBios::install() {
  bda_.setWord(bda::KEY_BUFFER_START, bda::KEY_BUFFER);
  bda_.setWord(bda::KEY_BUFFER_LIMIT, bda::KEY_BUFFER_END);
  bda_.setWord(bda::KEY_HEAD, bda::KEY_BUFFER);
  bda_.setWord(bda::KEY_TAIL, bda::KEY_BUFFER);
  bda_.setBits(bda::KEYBOARD_FLAGS_3, kbd3::ENHANCED, machine_.config().enhancedKeyboard);
  machine_.setVector(0x09, machine_.romRoutine([this](Regs&) { irq1(); }));
  machine_.setVector(0x16, machine_.romRoutine([this](Regs& r) { int16(r); }));
  machine_.keyboard().setBuffer(this);
}

KeyboardBios::Bounds KeyboardBios::bounds() const {
  // Programs may move the buffer within segment 0040h; a nonsensical pair
  // falls back to the standard buffer rather than sending keys anywhere.
  const uint16_t start = bda_.word(bda::KEY_BUFFER_START);
  const uint16_t limit = bda_.word(bda::KEY_BUFFER_LIMIT);
  if (start % 2 != 0 || limit % 2 != 0 || limit < start + 4)
    return {bda::KEY_BUFFER, bda::KEY_BUFFER_END};
  return {start, limit};
}

uint16_t KeyboardBios::advance(uint16_t slot) const {
  const Bounds b = bounds();
  const auto next = uint16_t(slot + 2);
  return next >= b.limit || next < b.start ? b.start : next;
}

bool KeyboardBios::hasRoom() const {
  return advance(bda_.word(bda::KEY_TAIL)) != bda_.word(bda::KEY_HEAD);
}

bool KeyboardBios::isEmpty() const {
  return bda_.word(bda::KEY_HEAD) == bda_.word(bda::KEY_TAIL);
}

std::vector<uint16_t> KeyboardBios::waitingKeys() const {
  std::vector<uint16_t> keys;
  const uint16_t tail = bda_.word(bda::KEY_TAIL);
  for (uint16_t slot = bda_.word(bda::KEY_HEAD); slot != tail && keys.size() < 64;
       slot = advance(slot))
    keys.push_back(bda_.word(slot));
  return keys;
}

bool KeyboardBios::store(uint16_t keyWord) {
  const uint16_t tail = bda_.word(bda::KEY_TAIL);
  const uint16_t next = advance(tail);
  if (next == bda_.word(bda::KEY_HEAD)) return false;
  bda_.setWord(tail, keyWord);
  bda_.setWord(bda::KEY_TAIL, next);
  return true;
}

void KeyboardBios::endInterrupt() {
  // A specific end of interrupt: a handler chained in front of this one may
  // already have sent a non-specific one, and a second must not end another IRQ.
  machine_.ports().out(PIC_COMMAND_PORT, uint8_t(0x60 | KEYBOARD_IRQ));
}

void KeyboardBios::irq1() {
  onScanCode(machine_.ports().in(KEYBOARD_DATA_PORT));
  endInterrupt();
}

void KeyboardBios::onScanCode(uint8_t code) {
  if (code == PREFIX_E0) {
    bda_.setBits(bda::KEYBOARD_FLAGS_3, kbd3::E0_PREFIX, true);
    return;
  }
  if (code == PREFIX_E1) {
    bda_.setBits(bda::KEYBOARD_FLAGS_3, kbd3::E1_PREFIX, true);
    return;
  }
  const bool grey = bda_.test(bda::KEYBOARD_FLAGS_3, kbd3::E0_PREFIX);
  bda_.setBits(bda::KEYBOARD_FLAGS_3, kbd3::E0_PREFIX, false);
  const bool isBreak = code & BREAK_BIT;
  const auto scan = uint8_t(code & ~BREAK_BIT);
  if (bda_.test(bda::KEYBOARD_FLAGS_3, kbd3::E1_PREFIX)) {
    // Pause sends E1 1D 45 E1 9D C5: the Ctrl codes belong to the prefix.
    if (scan == SCAN_CTRL) return;
    bda_.setBits(bda::KEYBOARD_FLAGS_3, kbd3::E1_PREFIX, false);
    if (scan == SCAN_NUM_LOCK && !isBreak) pause();
    return;
  }
  // The enhanced keyboard wraps grey keys in fake Shift codes; they mean nothing.
  if (grey && (scan == SCAN_LEFT_SHIFT || scan == SCAN_RIGHT_SHIFT)) return;
  if (isBreak)
    onBreak(scan, grey);
  else
    onMake(scan, grey);
}

bool KeyboardBios::updateHeldKey(uint8_t scan, bool grey, bool down) {
  for (const HeldKey& k : HELD_KEYS) {
    if (k.scan != scan || k.grey != grey) continue;
    bda_.setBits(k.offset, k.bit, down);
    const bool ctrl = bda_.test(bda::SHIFT_FLAGS_2, shift2::LEFT_CTRL) ||
                      bda_.test(bda::KEYBOARD_FLAGS_3, kbd3::RIGHT_CTRL);
    const bool alt = bda_.test(bda::SHIFT_FLAGS_2, shift2::LEFT_ALT) ||
                     bda_.test(bda::KEYBOARD_FLAGS_3, kbd3::RIGHT_ALT);
    bda_.setBits(bda::SHIFT_FLAGS, shift::CTRL, ctrl);
    bda_.setBits(bda::SHIFT_FLAGS, shift::ALT, alt);
    return true;
  }
  return false;
}

void KeyboardBios::onBreak(uint8_t scan, bool grey) {
  const bool altWasDown = bda_.test(bda::SHIFT_FLAGS, shift::ALT);
  if (updateHeldKey(scan, grey, false)) {
    // Releasing Alt ends an Alt + keypad entry: its value becomes one character.
    if (altWasDown && !bda_.test(bda::SHIFT_FLAGS, shift::ALT)) {
      const uint8_t value = bda_.byte(bda::ALT_KEYPAD);
      bda_.setByte(bda::ALT_KEYPAD, 0);
      if (value != 0) store(value);
    }
    return;
  }
  if (grey) {
    if (scan == SCAN_INSERT) bda_.setBits(bda::SHIFT_FLAGS_2, shift2::INSERT_HELD, false);
    return;
  }
  for (const ToggleKey& k : TOGGLE_KEYS)
    if (k.scan == scan) bda_.setBits(bda::SHIFT_FLAGS_2, k.heldBit, false);
  if (scan == SCAN_INSERT) bda_.setBits(bda::SHIFT_FLAGS_2, shift2::INSERT_HELD, false);
  if (scan == SCAN_SYSREQ) bda_.setBits(bda::SHIFT_FLAGS_2, shift2::SYSREQ_HELD, false);
}

bool KeyboardBios::onToggleKey(uint8_t scan) {
  for (const ToggleKey& k : TOGGLE_KEYS) {
    if (k.scan != scan) continue;
    // The keyboard's own repeat of a held lock key flips nothing.
    if (!bda_.test(bda::SHIFT_FLAGS_2, k.heldBit)) {
      bda_.setBits(bda::SHIFT_FLAGS_2, k.heldBit, true);
      bda_.setByte(bda::SHIFT_FLAGS, uint8_t(bda_.byte(bda::SHIFT_FLAGS) ^ k.stateBit));
    }
    return true;
  }
  return false;
}

void KeyboardBios::onMake(uint8_t scan, bool grey) {
  if (updateHeldKey(scan, grey, true)) return;
  const uint8_t flags = bda_.byte(bda::SHIFT_FLAGS);
  const bool ctrl = flags & shift::CTRL;
  const bool alt = flags & shift::ALT;
  // Ctrl + Scroll Lock, and Ctrl + Pause (which sends E0 46): Ctrl-Break.
  if (scan == SCAN_SCROLL_LOCK && (ctrl || grey)) {
    ctrlBreak();
    return;
  }
  if (!grey && onToggleKey(scan)) return;
  if (bda_.test(bda::SHIFT_FLAGS_2, shift2::PAUSE)) {
    // The key that ends a pause is dropped.
    bda_.setBits(bda::SHIFT_FLAGS_2, shift2::PAUSE, false);
    return;
  }
  if (!grey && scan == SCAN_SYSREQ) {
    bda_.setBits(bda::SHIFT_FLAGS_2, shift2::SYSREQ_HELD, true);
    return;
  }
  if (grey && scan == SCAN_PRINT_SCREEN) {
    if (ctrl) {
      store(CTRL_PRINT_SCREEN);
    } else {
      Regs regs;
      machine_.int86(0x05, regs);
    }
    return;
  }
  const int digit = grey ? -1 : KeypadDigit(scan);
  if (alt && !ctrl && digit >= 0) {
    const uint8_t value = bda_.byte(bda::ALT_KEYPAD);
    bda_.setByte(bda::ALT_KEYPAD, uint8_t(value * 10 + digit));  // wraps as a byte, as on the PC
    return;
  }
  if (alt) bda_.setByte(bda::ALT_KEYPAD, 0);
  const KeyWords* words = grey ? GreyKeyWordsFor(scan) : &KeyWordsFor(scan);
  if (!words) return;
  uint16_t word = 0;
  if (alt) {
    word = words->alt;
  } else if (ctrl) {
    word = words->ctrl;
  } else {
    bool shifted = flags & (shift::LEFT_SHIFT | shift::RIGHT_SHIFT);
    if (words->kind == KeyKind::LETTER) shifted ^= bool(flags & shift::CAPS_ON);
    if (words->kind == KeyKind::KEYPAD) shifted ^= bool(flags & shift::NUM_ON);
    word = shifted ? words->shift : words->normal;
  }
  if (scan == SCAN_INSERT && uint8_t(word) != '0') {
    // Insert flips its state once per press; the keyboard's repeat types nothing.
    if (bda_.test(bda::SHIFT_FLAGS_2, shift2::INSERT_HELD)) return;
    bda_.setBits(bda::SHIFT_FLAGS_2, shift2::INSERT_HELD, true);
    bda_.setByte(bda::SHIFT_FLAGS, uint8_t(bda_.byte(bda::SHIFT_FLAGS) ^ shift::INSERT_ON));
  }
  if (word != 0) store(word);  // a full buffer drops the key
}

void KeyboardBios::ctrlBreak() {
  // Type-ahead is flushed, the break handler runs, then the break key word 0000h
  // is stored for the program.
  const uint16_t start = bounds().start;
  bda_.setWord(bda::KEY_HEAD, start);
  bda_.setWord(bda::KEY_TAIL, start);
  bda_.setBits(bda::BREAK_FLAG, BREAK_PRESSED, true);
  Regs regs;
  machine_.int86(0x1B, regs);
  store(0x0000);
}

void KeyboardBios::pause() {
  if (bda_.test(bda::SHIFT_FLAGS, shift::CTRL)) {
    ctrlBreak();
    return;
  }
  if (bda_.test(bda::SHIFT_FLAGS_2, shift2::PAUSE)) return;
  bda_.setBits(bda::SHIFT_FLAGS_2, shift2::PAUSE, true);
  // The program stands still until the next key; keys and ticks still arrive.
  endInterrupt();
  machine_.sti();
  while (bda_.test(bda::SHIFT_FLAGS_2, shift2::PAUSE) && !machine_.tasks().inRoot())
    machine_.halt(HaltReason::INPUT);
}

std::optional<uint16_t> KeyboardBios::firstKey(bool extended) {
  for (;;) {
    const uint16_t head = bda_.word(bda::KEY_HEAD);
    if (head == bda_.word(bda::KEY_TAIL)) return std::nullopt;
    const uint16_t word = bda_.word(head);
    auto scan = uint8_t(word >> 8);
    auto ch = uint8_t(word);
    if (extended) {
      if (ch == ENHANCED_ONLY_CHAR && scan != 0) ch = 0;
      return KeyWord(scan, ch);
    }
    // The standard functions know only what an 84-key keyboard types.
    if (scan == GREY_KEY_CHAR) scan = (ch == 0x0D || ch == 0x0A) ? 0x1C : 0x35;
    const bool unknown = scan > LAST_STANDARD_SCAN || (ch == ENHANCED_ONLY_CHAR && scan != 0);
    if (!unknown) {
      if (ch == GREY_KEY_CHAR && scan != 0) ch = 0;
      return KeyWord(scan, ch);
    }
    takeFirst();
  }
}

void KeyboardBios::takeFirst() {
  bda_.setWord(bda::KEY_HEAD, advance(bda_.word(bda::KEY_HEAD)));
}

uint16_t KeyboardBios::waitForKey(bool extended) {
  machine_.sti();
  for (;;) {
    if (const std::optional<uint16_t> key = firstKey(extended)) {
      takeFirst();
      return *key;
    }
    if (machine_.tasks().inRoot() && machine_.clock().mode() == TimeMode::VIRTUAL &&
        !machine_.keyboard().hasPending())
      throw MachineFault("interrupt 16h waits for a key outside any task and none is queued");
    machine_.halt(HaltReason::INPUT);
  }
}

uint8_t KeyboardBios::extendedShiftFlags() const {
  const uint8_t flags2 = bda_.byte(bda::SHIFT_FLAGS_2);
  const uint8_t flags3 = bda_.byte(bda::KEYBOARD_FLAGS_3);
  return uint8_t((flags2 & (shift2::LEFT_CTRL | shift2::LEFT_ALT)) |
                 (flags3 & (kbd3::RIGHT_CTRL | kbd3::RIGHT_ALT)) |
                 (flags2 & (shift2::SCROLL_HELD | shift2::NUM_HELD | shift2::CAPS_HELD)) |
                 ((flags2 & shift2::SYSREQ_HELD) ? 0x80 : 0));
}

void KeyboardBios::int16(Regs& regs) {
  const uint8_t function = regs.ah();
  const bool extended = function >= 0x10;
  switch (function) {
    case 0x00:
    case 0x10:
      regs.ax = waitForKey(extended);
      break;
    case 0x01:
    case 0x11: {
      // A poll that keeps finding nothing halts until the next event, then
      // looks again.
      machine_.sti();
      std::optional<uint16_t> key = firstKey(extended);
      if (!key) {
        machine_.pollFoundNothing();
        key = firstKey(extended);
      }
      if (key) machine_.pollFoundSomething();
      if (key) regs.ax = *key;
      regs.setZero(!key);
      break;
    }
    case 0x02:
      regs.setAl(bda_.byte(bda::SHIFT_FLAGS));
      break;
    case 0x05:
      regs.setAl(store(regs.cx) ? 0 : 1);
      break;
    case 0x12:
      regs.setAl(bda_.byte(bda::SHIFT_FLAGS));
      regs.setAh(extendedShiftFlags());
      break;
    default:
      break;
  }
}

}  // namespace pc
