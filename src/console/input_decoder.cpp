#include "console/input_decoder.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

#include "pc/utf8_char.h"

namespace console {

namespace {

enum class Action : uint8_t {
  PLAIN_KEY,      // a character or control key
  ENTER_ESCAPE,   // ESC: a key or the start of a sequence
  ESCAPE_FINAL,   // ESC then 40h-7Eh: CSI, SS3 or Alt + character
  ALT_KEY,        // ESC then another character: Alt + that key
  LONE_ESC,       // ESC then something no sequence starts with: Esc, then look again
  COLLECT_PARAM,  // 30h-3Fh inside a sequence
  COLLECT_INTER,  // 20h-2Fh inside a sequence
  DISPATCH,       // the final byte
  ABORT,          // a byte no sequence contains: drop the sequence, look again
  COLLECT_MOUSE,  // a raw byte of a legacy mouse report
  START_UTF8,     // a character beyond ASCII: no key on the US layout, typed text
  CONTINUE_UTF8,
  IGNORE,
};

enum ByteClass : uint8_t { CONTROL, ESCAPE, INTER, PARAM, FINAL, DEL, CONT, LEAD, CLASS_COUNT };

ByteClass Classify(uint8_t byte) {
  if (byte == 0x1B) return ESCAPE;
  if (byte < 0x20) return CONTROL;
  if (byte < 0x30) return INTER;
  if (byte < 0x40) return PARAM;
  if (byte < 0x7F) return FINAL;
  if (byte == 0x7F) return DEL;
  return byte < 0xC0 ? CONT : LEAD;
}

using A = Action;
constexpr int STATES = 6;

// Rows: GROUND, ESCAPE, CSI, SS3, X10_MOUSE, UTF8. Columns: the byte classes above.
constexpr A TRANSITIONS[STATES][CLASS_COUNT] = {
    // CONTROL      ESCAPE         INTER            PARAM            FINAL            DEL CONT LEAD
    {A::PLAIN_KEY, A::ENTER_ESCAPE, A::PLAIN_KEY, A::PLAIN_KEY, A::PLAIN_KEY, A::PLAIN_KEY,
     A::IGNORE, A::START_UTF8},
    {A::LONE_ESC, A::LONE_ESC, A::ALT_KEY, A::ALT_KEY, A::ESCAPE_FINAL, A::ALT_KEY, A::LONE_ESC,
     A::LONE_ESC},
    {A::ABORT, A::ABORT, A::COLLECT_INTER, A::COLLECT_PARAM, A::DISPATCH, A::IGNORE, A::ABORT,
     A::ABORT},
    {A::ABORT, A::ABORT, A::ABORT, A::COLLECT_PARAM, A::DISPATCH, A::ABORT, A::ABORT, A::ABORT},
    {A::COLLECT_MOUSE, A::COLLECT_MOUSE, A::COLLECT_MOUSE, A::COLLECT_MOUSE, A::COLLECT_MOUSE,
     A::COLLECT_MOUSE, A::COLLECT_MOUSE, A::COLLECT_MOUSE},
    {A::ABORT, A::ABORT, A::ABORT, A::ABORT, A::ABORT, A::ABORT, A::CONTINUE_UTF8, A::ABORT},
};

constexpr uint32_t FIELD_LIMIT = 1'000'000;
// Kitty event types other than a press (1).
constexpr uint32_t EVENT_REPEAT = 2, EVENT_RELEASE = 3;

// Ctrl + the key of a control character 01h-1Fh, or the key it stands for itself.
struct ControlKey {
  PcKey key;
  bool ctrl;
};

ControlKey KeyForControl(uint8_t byte) {
  switch (byte) {
    case 0x08:
    case 0x7F:
      return {key::BACKSPACE, false};
    case 0x09:
      return {key::TAB, false};
    case 0x0A:
    case 0x0D:
      return {key::ENTER, false};
    case 0x1B:
      return {key::ESC, false};
    case 0x1C:
      return {KeyForAscii('\\').key, true};
    case 0x1D:
      return {KeyForAscii(']').key, true};
    case 0x1E:
      return {KeyForAscii('6').key, true};
    case 0x1F:
      return {KeyForAscii('-').key, true};
    default:
      return {KeyForAscii(static_cast<uint8_t>(byte + 0x60)).key, true};  // 01h = Ctrl+A
  }
}

// The PC key of each lock and its bit in a kitty modifier parameter (1 + bits).
struct LockKey {
  PcKey key;
  uint32_t modifierBit;
};
constexpr LockKey LOCK_KEYS[] = {{{0x3A}, 64}, {{0x45}, 128}};  // Caps Lock, Num Lock

bool IsLetter(uint8_t byte) {
  return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z';
}

InputEvent Stroke(PcKey key, Modifiers modifiers) {
  InputEvent event;
  AppendStroke(event, key, modifiers);
  return event;
}

// The stroke of a character or control key typed as one byte (with Alt: behind
// ESC); no codes for a byte without a key.
InputEvent TypedStroke(uint8_t byte, bool alt, bool capsLock) {
  Modifiers modifiers{.alt = alt};
  PcKey pcKey;
  if (byte < 0x20 || byte == 0x7F) {
    ControlKey control = KeyForControl(byte);
    pcKey = control.key;
    modifiers.ctrl = control.ctrl;
  } else {
    TypedKey typed = KeyForAscii(byte);
    pcKey = typed.key;
    modifiers.shift = typed.shifted;
    // The PC's Caps Lock would turn the letter's case round: Shift turns it back.
    if (!alt && IsLetter(byte) && capsLock) modifiers.shift = !modifiers.shift;
  }
  InputEvent event;
  if (pcKey.valid()) AppendStroke(event, pcKey, modifiers);
  return event;
}

// The modifier keys in the order of ModifierKey.
constexpr PcKey MODIFIER_KEYS[] = {key::LEFT_SHIFT,  key::LEFT_CTRL,  key::LEFT_ALT,
                                   key::RIGHT_SHIFT, key::RIGHT_CTRL, key::RIGHT_ALT};

// A character the terminal may type as text: not a control character, not a
// surrogate, and not in the private use area where the kitty protocol numbers the
// keys that type nothing.
bool IsTypedCharacter(uint32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false;
  if (cp >= 0xD800 && cp < 0xE000) return false;
  if (cp >= 0xE000 && cp < 0xF900) return false;
  return cp <= 0x10FFFF;
}

// The kitty modifier bits that may change what a key types: all but Num Lock; and
// those that make a key a shortcut rather than typing (Alt, Ctrl, Super, Hyper, Meta).
constexpr uint32_t KITTY_TYPING_MODIFIERS = 127;
constexpr uint32_t KITTY_SHIFT = 1, KITTY_SHORTCUT_MODIFIERS = 62, KITTY_CAPS_LOCK = 64;

// The character `key` types on the PC's US layout with Shift and Caps Lock as
// given; 0 for a key that types no printable ASCII.
uint32_t UsCharacter(PcKey key, bool shift, bool capsLock) {
  uint32_t plain = 0, shifted = 0;
  for (uint8_t ch = 0x20; ch < 0x7F; ++ch) {
    const TypedKey typed = KeyForAscii(ch);
    if (typed.key != key) continue;
    (typed.shifted ? shifted : plain) = ch;
  }
  if (IsLetter(uint8_t(plain))) shift = shift != capsLock;
  return shift ? shifted : plain;
}

// Where a key's state is kept among all the PC's keys.
size_t KeyIndex(PcKey key) {
  return size_t(key.code & 0x7F) | (key.extended ? 0x80 : 0);
}

// The paste markers: CSI 200 ~ opens a paste, this closes it.
constexpr uint32_t PASTE_START = 200;
constexpr std::string_view PASTE_END = "\x1b[201~";

}  // namespace

void InputDecoder::feed(std::string_view bytes, std::vector<InputEvent>& out) {
  for (char c : bytes) step(static_cast<uint8_t>(c), out);
}

void InputDecoder::step(uint8_t byte, std::vector<InputEvent>& out) {
  if (state_ == State::PASTE) {
    pasteByte(byte, out);
    return;
  }
  switch (TRANSITIONS[static_cast<int>(state_)][Classify(byte)]) {
    case Action::PLAIN_KEY:
      plainKey(byte, false, out);
      break;
    case Action::ENTER_ESCAPE:
      state_ = State::ESCAPE;
      break;
    case Action::ESCAPE_FINAL:
      if (byte == '[' || byte == 'O') {
        startSequence(byte == '[' ? State::CSI : State::SS3);
        break;
      }
      [[fallthrough]];
    case Action::ALT_KEY:
      state_ = State::GROUND;
      plainKey(byte, true, out);
      break;
    case Action::LONE_ESC:
      state_ = State::GROUND;
      out.push_back(Stroke(key::ESC, {}));
      step(byte, out);
      break;
    case Action::COLLECT_PARAM:
      collectParameter(byte);
      break;
    case Action::COLLECT_INTER:
      intermediate_ = true;
      malformed_ |= ++length_ > MAX_SEQUENCE;
      break;
    case Action::DISPATCH: {
      State state = state_;
      state_ = State::GROUND;
      if (state == State::CSI)
        dispatchCsi(byte, out);
      else
        dispatchSs3(byte, out);
      break;
    }
    case Action::ABORT:
      state_ = State::GROUND;
      step(byte, out);
      break;
    case Action::COLLECT_MOUSE:
      mouseBytes_[mouseCount_++] = byte;
      if (mouseCount_ == 3) {
        state_ = State::GROUND;
        x10Mouse(out);
      }
      break;
    case Action::START_UTF8:
      // C0h, C1h and F5h-FFh begin no well-formed character.
      if (byte < 0xC2 || byte > 0xF4) break;
      state_ = State::UTF8;
      utf8_.clear();
      utf8_.push_back(char(byte));
      break;
    case Action::CONTINUE_UTF8:
      utf8_.push_back(char(byte));
      if (utf8_.size() == pc::Utf8Length(uint8_t(utf8_[0]))) {
        state_ = State::GROUND;
        typedCharacter(pc::DecodeUtf8(utf8_), out);
      }
      break;
    case Action::IGNORE:
      break;
  }
}

void InputDecoder::startSequence(State state) {
  state_ = state;
  fields_ = {};
  fieldCount_ = 0;
  subfield_ = 0;
  marker_ = 0;
  intermediate_ = false;
  malformed_ = false;
  length_ = 0;
}

void InputDecoder::collectParameter(uint8_t byte) {
  malformed_ |= ++length_ > MAX_SEQUENCE;
  if (byte >= '<') {  // a private marker counts only in front of the parameters
    if (fieldCount_ == 0 && marker_ == 0)
      marker_ = byte;
    else
      malformed_ = true;
    return;
  }
  if (fieldCount_ == 0) fieldCount_ = 1;
  if (byte == ';') {
    if (++fieldCount_ > MAX_FIELDS) malformed_ = true;
    subfield_ = 0;
    return;
  }
  if (byte == ':') {
    if (++subfield_ >= MAX_SUBFIELDS) malformed_ = true;
    return;
  }
  if (malformed_) return;
  uint32_t& value = fields_[fieldCount_ - 1][subfield_];
  value = std::min(value * 10 + (byte - '0'), FIELD_LIMIT);
}

uint32_t InputDecoder::field(int index, int sub) const {
  return index < fieldCount_ ? fields_[index][sub] : 0;
}

void InputDecoder::plainKey(uint8_t byte, bool alt, std::vector<InputEvent>& out) {
  if (byte == 0x00 && !alt) {
    // Ctrl+Space. Without the kitty protocol the terminal cannot report Right
    // Shift + SpaceBar, so Ctrl+Space is the hot key.
    out.push_back(kittyActive_ ? Stroke(key::SPACE, {.ctrl = true})
                               : InputEvent::keys({0x36, 0x39, 0xB9, 0xB6}));
    return;
  }
  InputEvent event = TypedStroke(byte, alt, lockOn_[static_cast<int>(Lock::CAPS)]);
  if (event.codeCount > 0) out.push_back(event);
}

void InputDecoder::pasteByte(uint8_t byte, std::vector<InputEvent>& out) {
  if (byte == PASTE_END[pasteEndSeen_]) {
    if (++pasteEndSeen_ == PASTE_END.size()) {
      pasteEndSeen_ = 0;
      endPaste(out);
      return;
    }
  } else {
    // What looked like the end marker was text after all; an ESC may begin it again.
    paste_.append(PASTE_END.substr(0, pasteEndSeen_));
    pasteEndSeen_ = byte == PASTE_END[0] ? 1 : 0;
    if (pasteEndSeen_ == 0) paste_.push_back(char(byte));
  }
  if (paste_.size() + pasteEndSeen_ >= MAX_PASTE) endPaste(out);
}

void InputDecoder::endPaste(std::vector<InputEvent>& out) {
  // The start of an end marker that the paste stopped in is text too.
  paste_.append(PASTE_END.substr(0, pasteEndSeen_));
  pasteEndSeen_ = 0;
  state_ = State::GROUND;
  out.push_back(withKeyboardState(InputEvent::paste(std::exchange(paste_, {}))));
}

InputEvent InputDecoder::withKeyboardState(InputEvent event) const {
  event.capsLock = lockOn_[static_cast<int>(Lock::CAPS)];
  for (size_t i = 0; i < held_.size(); ++i) {
    const bool lifted =
        static_cast<ModifierKey>(i) == ModifierKey::LEFT_SHIFT && shiftLiftedForSpace_;
    if (held_[i] && !lifted) AppendMake(event, MODIFIER_KEYS[i]);
  }
  return event;
}

void InputDecoder::typedCharacter(char32_t cp, std::vector<InputEvent>& out) {
  // Overlong forms and surrogates are not characters.
  const pc::Utf8Char encoded = pc::EncodeUtf8(cp);
  if (!IsTypedCharacter(cp) || encoded.length != utf8_.size()) return;
  out.push_back(withKeyboardState(InputEvent::typedText(std::string(encoded.view()))));
}

void InputDecoder::kittyText(uint32_t keyCode, uint32_t modifierParam, uint32_t eventType,
                             std::vector<InputEvent>& out) {
  if (!kittyActive_ || eventType == EVENT_RELEASE) return;
  // The text the key typed, when the terminal says; else the key's own character,
  // when no modifier could have changed it.
  std::string text;
  for (int sub = 0; sub < MAX_SUBFIELDS && field(2, sub) != 0; ++sub)
    if (IsTypedCharacter(field(2, sub))) text += pc::EncodeUtf8(field(2, sub)).view();
  const uint32_t bits = modifierParam > 0 ? modifierParam - 1 : 0;
  if (fieldCount_ < 3 && IsTypedCharacter(keyCode) && (bits & KITTY_TYPING_MODIFIERS) == 0)
    text = pc::EncodeUtf8(keyCode).view();
  if (!text.empty()) out.push_back(withKeyboardState(InputEvent::typedText(std::move(text))));
}

void InputDecoder::dispatchCsi(uint8_t final, std::vector<InputEvent>& out) {
  if (malformed_ || intermediate_) return;
  if (marker_ == '<') {
    if (final == 'M' || final == 'm') sgrMouse(final == 'M', out);
    return;
  }
  if (marker_ == '?') return answer(final, out);
  if (marker_ != 0) return;  // other reports
  uint32_t modifiers = field(1), eventType = field(1, 1);
  switch (final) {
    case 'M':
      if (fieldCount_ == 0) {
        state_ = State::X10_MOUSE;
        mouseCount_ = 0;
      }
      return;
    case 'Z':
      out.push_back(Stroke(key::TAB, {.shift = true}));
      return;
    case '~':
      if (field(0) == PASTE_START && fieldCount_ == 1) {
        state_ = State::PASTE;
        pasteEndSeen_ = 0;
        return;
      }
      keyReport(KeyForTildeNumber(field(0)), modifiers, eventType, out);
      return;
    case 'u': {
      const PcKey key = KeyForKittyCode(field(0));
      if (!key.valid()) return kittyText(field(0), modifiers, eventType, out);
      if (layoutText(key, modifiers, eventType, out)) return;
      keyReport(key, modifiers, eventType, out, field(0));
      return;
    }
    case 'R':
      if (field(0) > 1) return;  // a cursor position report, not F3
      [[fallthrough]];
    default:
      keyReport(KeyForFinal(static_cast<char>(final)), modifiers, eventType, out);
  }
}

void InputDecoder::answer(uint8_t final, std::vector<InputEvent>& out) {
  if (final == 'u') {  // the kitty flags: the terminal has the protocol
    kittyAnswered_ = true;
    return;
  }
  if (final != 'c') return;  // another private report
  if (kittyAtAnswer_) {
    kittyAtAnswer_ = false;
    kittyActive_ = true;
  } else {
    out.push_back(InputEvent::attributes(kittyAnswered_));
  }
  kittyAnswered_ = false;
}

void InputDecoder::dispatchSs3(uint8_t final, std::vector<InputEvent>& out) {
  if (malformed_) return;
  // Old xterms put the modifier parameter directly after SS3.
  uint32_t modifiers = field(0);
  if (final == 'M') {
    keyReport({0x1C, true}, modifiers, 0, out);  // keypad Enter
    return;
  }
  keyReport(KeyForFinal(static_cast<char>(final)), modifiers, 0, out);
}

void InputDecoder::keyReport(PcKey key, uint32_t modifierParam, uint32_t eventType,
                             std::vector<InputEvent>& out, uint32_t kittyCode) {
  if (!key.valid()) return;
  if (kittyActive_) {
    kittyReport(key, kittyCode, modifierParam, eventType, out);
    return;
  }
  if (eventType == EVENT_RELEASE) return;
  out.push_back(Stroke(key, Modifiers::FromParameter(static_cast<int>(modifierParam))));
}

void InputDecoder::followHostLock(Lock lock, uint32_t modifierParam, InputEvent& event) {
  if (lock == Lock::NONE) return;
  int index = static_cast<int>(lock);
  uint32_t bits = modifierParam > 0 ? modifierParam - 1 : 0;
  bool hostOn = (bits & LOCK_KEYS[index].modifierBit) != 0;
  // While the lock key is held the PC would not toggle on another make.
  if (hostOn == lockOn_[index] || lockHeld_[index]) return;
  AppendMake(event, LOCK_KEYS[index].key);
  AppendBreak(event, LOCK_KEYS[index].key);
  lockOn_[index] = hostOn;
}

void InputDecoder::noteLockKey(Lock lock, bool release) {
  if (lock == Lock::NONE) return;
  int index = static_cast<int>(lock);
  // As the BIOS: the first make toggles, the keyboard's repeat does not.
  if (!release && !lockHeld_[index]) lockOn_[index] = !lockOn_[index];
  lockHeld_[index] = !release;
}

void InputDecoder::kittyReport(PcKey key, uint32_t kittyCode, uint32_t modifierParam,
                               uint32_t eventType, std::vector<InputEvent>& out) {
  bool release = eventType == EVENT_RELEASE;
  InputEvent event;
  if (!release) followHostLock(LockFollowedBy(kittyCode), modifierParam, event);
  noteLockKey(LockToggledBy(kittyCode), release);
  ModifierKey modifier = ModifierFor(key);
  if (modifier != ModifierKey::NONE) {
    bool& held = held_[static_cast<int>(modifier)];
    if (eventType == EVENT_REPEAT || held != release) return;  // no change for the PC
    held = !release;
    bool lifted = modifier == ModifierKey::LEFT_SHIFT && shiftLiftedForSpace_;
    if (lifted) shiftLiftedForSpace_ = false;
    if (release && lifted) return;  // the PC already saw it go up
    release ? AppendBreak(event, key) : AppendMake(event, key);
    out.push_back(event);
    return;
  }
  bool onlyLeftShift = held_[0] && std::count(held_.begin(), held_.end(), true) == 1;
  if (key == key::SPACE && (onlyLeftShift || shiftLiftedForSpace_)) {
    if (release) {
      AppendBreak(event, key);
      if (shiftLiftedForSpace_ && held_[0]) AppendMake(event, key::LEFT_SHIFT);
      shiftLiftedForSpace_ = false;
    } else {
      if (!shiftLiftedForSpace_) AppendBreak(event, key::LEFT_SHIFT);
      shiftLiftedForSpace_ = true;
      AppendMake(event, key);
    }
    out.push_back(event);
    return;
  }
  if (shiftLiftedForSpace_ && !release) {
    // Another key while Space holds Left Shift up: Shift applies to it again.
    AppendMake(event, key::LEFT_SHIFT);
    shiftLiftedForSpace_ = false;
  }
  release ? AppendBreak(event, key) : AppendMake(event, key);
  out.push_back(event);
}

bool InputDecoder::layoutText(PcKey key, uint32_t modifierParam, uint32_t eventType,
                              std::vector<InputEvent>& out) {
  if (!kittyActive_) return false;
  std::bitset<256>::reference typedText = textKeys_[KeyIndex(key)];
  if (eventType == EVENT_RELEASE) {
    // The PC never saw this key go down.
    const bool wasText = typedText;
    typedText = false;
    return wasText;
  }
  // A repeat does as its press did: the key, or the text.
  const bool repeat = eventType == EVENT_REPEAT;
  if (repeat && !typedText) return false;
  // One character of text, typed rather than a shortcut.
  const uint32_t text = field(2);
  const uint32_t bits = modifierParam > 0 ? modifierParam - 1 : 0;
  const bool oneCharacter = fieldCount_ >= 3 && field(2, 1) == 0 && IsTypedCharacter(text);
  const auto typeText = [&] {
    out.push_back(
        withKeyboardState(InputEvent::typedText(std::string(pc::EncodeUtf8(text).view()))));
  };
  if (repeat) {
    if (oneCharacter) typeText();
    return true;
  }
  // A key that types no ASCII on the PC (the keypad's) stays the key.
  const uint32_t us = UsCharacter(key, bits & KITTY_SHIFT, bits & KITTY_CAPS_LOCK);
  typedText = oneCharacter && (bits & KITTY_SHORTCUT_MODIFIERS) == 0 && us != 0 && text != us;
  if (typedText) typeText();
  return typedText;
}

void InputDecoder::sgrMouse(bool press, std::vector<InputEvent>& out) {
  mouseReport(field(0), field(1), field(2), press, out);
}

void InputDecoder::x10Mouse(std::vector<InputEvent>& out) {
  // Each byte is the value plus 32; a release names no button (button 3).
  auto value = [this](int i) { return mouseBytes_[i] < 32 ? 0u : mouseBytes_[i] - 32u; };
  uint32_t button = value(0);
  bool release = (button & 3) == 3 && !(button & 32);
  if (release) buttons_ = {};
  mouseReport(button, value(1), value(2), !release, out);
}

void InputDecoder::mouseReport(uint32_t button, uint32_t x, uint32_t y, bool press,
                               std::vector<InputEvent>& out) {
  if (!(button & (32 | 64))) {  // a press or release rather than motion
    bool* target = nullptr;
    switch (button & 3) {
      case 0:
        target = &buttons_.left;
        break;
      case 1:
        target = &buttons_.middle;
        break;
      case 2:
        target = &buttons_.right;
        break;
      default:
        break;
    }
    if (target) *target = press;
  }
  // Terminal cells count from 1; clicks in the margin around the screen go to its edge.
  int col = std::clamp(static_cast<int>(x) - 1 - origin_.col, 0, SCREEN_COLS - 1);
  int row = std::clamp(static_cast<int>(y) - 1 - origin_.row, 0, SCREEN_ROWS - 1);
  out.push_back(InputEvent::mouseReport(
      {col, row, buttons_, button, press, static_cast<int>(x) - 1, static_cast<int>(y) - 1}));
}

void InputDecoder::flushPending(std::vector<InputEvent>& out) {
  if (state_ == State::PASTE) return;  // a paste waits for its end
  State state = state_;
  state_ = State::GROUND;
  bool bare = fieldCount_ == 0 && marker_ == 0 && !intermediate_;
  if (state == State::ESCAPE)
    out.push_back(Stroke(key::ESC, {}));
  else if (state == State::CSI && bare)
    plainKey('[', true, out);
  else if (state == State::SS3 && bare)
    plainKey('O', true, out);
}

void InputDecoder::endOfInput(std::vector<InputEvent>& out) {
  if (state_ == State::PASTE) endPaste(out);
  flushPending(out);
  out.push_back(InputEvent::endOfInput());
}

std::vector<uint8_t> PasteKeyCodes(const InputEvent& paste) {
  std::vector<uint8_t> codes;
  const std::span<const uint8_t> held(paste.codes.data(), paste.codeCount);
  for (const uint8_t code : held)
    codes.push_back(code == EXTENDED_PREFIX ? code : code | BREAK_BIT);
  bool afterCr = false;
  for (const char c : paste.text) {
    const auto byte = static_cast<uint8_t>(c);
    const bool secondHalfOfCrLf = byte == '\n' && afterCr;
    afterCr = byte == '\r';
    if (secondHalfOfCrLf || byte == 0x00 || byte >= 0x80) continue;
    const InputEvent stroke = TypedStroke(byte, false, paste.capsLock);
    codes.insert(codes.end(), stroke.codes.begin(), stroke.codes.begin() + stroke.codeCount);
  }
  codes.insert(codes.end(), held.begin(), held.end());
  return codes;
}

}  // namespace console
