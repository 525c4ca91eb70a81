#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace console {

// Button state of a mouse report, at the moment of the report.
struct MouseButtons {
  bool left = false;
  bool right = false;
  bool middle = false;

  friend bool operator==(const MouseButtons&, const MouseButtons&) = default;
};

struct MouseEvent {
  int col = 0;  // text cell, 0-based, relative to the drawn PC screen
  int row = 0;
  MouseButtons buttons{};
  // The report as the terminal sent it: its SGR button code (modifier, motion and
  // wheel bits included), press or release, and its cell on the terminal, 0-based.
  uint32_t code = 0;
  bool press = false;
  int termCol = 0;
  int termRow = 0;
  bool wheel() const { return (code & 64) != 0; }

  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

// What the terminal said, in the machine's terms: scan codes for the keyboard
// controller, a report for the mouse driver, the end of input, the terminal's
// answer to the device attributes request (with whether it answered the kitty
// keyboard query before it), a paste: the text between the terminal's paste
// markers, as it sent it, or typed text: characters no PC key makes, in UTF-8.
struct InputEvent {
  enum class Kind : uint8_t { KEYS, MOUSE, END_OF_INPUT, ATTRIBUTES, PASTE, TEXT };
  static constexpr int MAX_CODES = 24;

  Kind kind = Kind::KEYS;
  std::array<uint8_t, MAX_CODES> codes{};  // PC set-1 scan codes, make and break, E0h prefixes
  uint8_t codeCount = 0;
  MouseEvent mouse{};
  bool kittyKeyboard = false;  // ATTRIBUTES: the terminal has the kitty keyboard protocol
  // PASTE and TEXT: the text, and how the PC's keyboard stood when it came, for
  // typing it as keys: Caps Lock on, and in `codes` the makes of the modifier keys
  // held down.
  std::string text;
  bool capsLock = false;

  void push(uint8_t code) {
    if (codeCount < MAX_CODES) codes[codeCount++] = code;
  }
  void push(std::initializer_list<uint8_t> list) {
    for (uint8_t code : list) push(code);
  }

  static InputEvent keys(std::initializer_list<uint8_t> list) {
    InputEvent event;
    event.push(list);
    return event;
  }
  static InputEvent mouseReport(MouseEvent report) {
    InputEvent event;
    event.kind = Kind::MOUSE;
    event.mouse = report;
    return event;
  }
  static InputEvent endOfInput() {
    InputEvent event;
    event.kind = Kind::END_OF_INPUT;
    return event;
  }
  static InputEvent paste(std::string text) {
    InputEvent event;
    event.kind = Kind::PASTE;
    event.text = std::move(text);
    return event;
  }
  static InputEvent typedText(std::string text) {
    InputEvent event;
    event.kind = Kind::TEXT;
    event.text = std::move(text);
    return event;
  }
  static InputEvent attributes(bool kittyKeyboard) {
    InputEvent event;
    event.kind = Kind::ATTRIBUTES;
    event.kittyKeyboard = kittyKeyboard;
    return event;
  }

  friend bool operator==(const InputEvent& a, const InputEvent& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == Kind::MOUSE) return a.mouse == b.mouse;
    if (a.kind == Kind::ATTRIBUTES) return a.kittyKeyboard == b.kittyKeyboard;
    const bool hasText = a.kind == Kind::PASTE || a.kind == Kind::TEXT;
    if (hasText && (a.text != b.text || a.capsLock != b.capsLock)) return false;
    if (a.codeCount != b.codeCount) return false;
    for (int i = 0; i < a.codeCount; ++i)
      if (a.codes[i] != b.codes[i]) return false;
    return true;
  }
};

}  // namespace console
