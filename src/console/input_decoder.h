#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/input_event.h"
#include "console/scan_codes.h"
#include "console/screen_origin.h"
#include "console/terminal_keys.h"
#include "console/text_screen.h"

namespace console {

// Turns the bytes a terminal sends into PC scan codes and mouse reports.
//
// Bytes arrive in chunks; a sequence split across chunks is finished by the next
// chunk. A lone ESC cannot be told from the start of a sequence until the caller
// knows that nothing follows: it calls flushPending() when no byte arrived for a
// short while (about 30 ms). The decoder itself never waits or reads a clock. With
// the kitty protocol active the Esc key arrives as a report of its own (CSI 27 u),
// decided at once; an ESC byte alone then only ever starts a report.
//
// Without the kitty keyboard protocol every key is one event holding its press and
// release, with Left Shift, Left Ctrl or Left Alt made and broken around it where the
// character needs them. Ctrl+Space (NUL) then stands in for the hot key: Right Shift
// and SpaceBar. With the kitty protocol active (flags 2 and 8: every key, press,
// repeat and release), each report becomes the real make or break code of its key;
// modifiers are their own keys, so nothing is added around the others. One
// exception keeps Left Shift + SpaceBar a plain space, as without the protocol:
// while Left Shift is the only modifier held, the Space is sent with Left Shift
// released around it (and Left Shift made again afterwards if still held).
//
// Text between the paste markers (ESC [ 200 ~ and ESC [ 201 ~, with the kitty
// protocol too) becomes one PASTE event holding the bytes as the terminal sent
// them, escape sequences included; a paste that does not end is ended after
// MAX_PASTE bytes (what follows is read as keys again) or at the end of input.
// While a paste comes nothing is pending: it waits for its end however long.
//
// The terminal's answers to our queries never become keys. An answer to the device
// attributes request becomes an ATTRIBUTES event saying whether the kitty keyboard
// query was answered before it; after kittyFromNextAnswer() the next such answer
// instead turns the protocol on, so that keys sent before the terminal took up the
// protocol are read as it sent them.
//
// A character beyond ASCII, which no key of the PC's US layout makes (é on a French
// keyboard, €, an input method's text), becomes a TEXT event with its UTF-8, one
// event a character, however its bytes are split across chunks; a malformed
// sequence is dropped. Under the kitty protocol, so does the report of a key the PC
// lacks: the text the terminal says it typed, else the key's own character if no
// modifier but Num Lock is held. So does the press of a key the PC has whose text in
// the user's layout is not what that key types on the US layout (Shift+7 typing "/"
// on a German keyboard, AltGr+Q "@", the French "&" key), unless Alt, Ctrl or Super
// make it a shortcut; the PC never sees that key go down or up. TEXT, like PASTE,
// carries the PC's keyboard state.
//
// The PC's Caps Lock and Num Lock start off, as the BIOS starts, and do not follow
// the host's. Kitty reports carry the host's lock state, so before the make of a
// letter or of a keypad digit or cursor key whose report disagrees with the PC's
// state as the PC has been told, the PC gets a press of that lock key. Reports of
// the lock keys themselves toggle the PC as they are passed on. Text typed as plain
// bytes gets Shift the other way on letters while the PC's Caps Lock is on.
class InputDecoder {
 public:
  static constexpr size_t MAX_PASTE = size_t(4) << 20;

  void setOrigin(ScreenOrigin origin) { origin_ = origin; }
  void setKittyActive(bool active) { kittyActive_ = active; }
  bool kittyActive() const { return kittyActive_; }
  // Reads keys without the protocol until the next device attributes answer, and
  // with it from there on.
  void kittyFromNextAnswer() {
    kittyActive_ = false;
    kittyAtAnswer_ = true;
  }

  void feed(std::string_view bytes, std::vector<InputEvent>& out);

  // True when bytes wait for more (a lone ESC or an unfinished sequence); a paste
  // being collected does not count, as no pause decides it.
  bool hasPending() const { return state_ != State::GROUND && state_ != State::PASTE; }

  // Decides what is waiting as if no more bytes follow: a lone ESC is the Esc key,
  // "ESC [" and "ESC O" are Alt+[ and Alt+O, anything else unfinished is dropped.
  void flushPending(std::vector<InputEvent>& out);

  // The terminal is gone: flushes what waits and reports the end of input.
  void endOfInput(std::vector<InputEvent>& out);

 private:
  enum class State : uint8_t { GROUND, ESCAPE, CSI, SS3, X10_MOUSE, UTF8, PASTE, COUNT };
  static constexpr int MAX_FIELDS = 8;
  static constexpr int MAX_SUBFIELDS = 8;  // a kitty report's text, a code point each
  static constexpr int MAX_SEQUENCE = 64;

  void step(uint8_t byte, std::vector<InputEvent>& out);
  void startSequence(State state);
  void collectParameter(uint8_t byte);
  void plainKey(uint8_t byte, bool alt, std::vector<InputEvent>& out);
  void pasteByte(uint8_t byte, std::vector<InputEvent>& out);
  void endPaste(std::vector<InputEvent>& out);
  InputEvent withKeyboardState(InputEvent event) const;
  void typedCharacter(char32_t cp, std::vector<InputEvent>& out);
  void kittyText(uint32_t keyCode, uint32_t modifierParam, uint32_t eventType,
                 std::vector<InputEvent>& out);
  bool layoutText(PcKey key, uint32_t modifierParam, uint32_t eventType,
                  std::vector<InputEvent>& out);
  void dispatchCsi(uint8_t final, std::vector<InputEvent>& out);
  void dispatchSs3(uint8_t final, std::vector<InputEvent>& out);
  void answer(uint8_t final, std::vector<InputEvent>& out);
  void keyReport(PcKey key, uint32_t modifierParam, uint32_t eventType,
                 std::vector<InputEvent>& out, uint32_t kittyCode = 0);
  void kittyReport(PcKey key, uint32_t kittyCode, uint32_t modifierParam, uint32_t eventType,
                   std::vector<InputEvent>& out);
  void followHostLock(Lock lock, uint32_t modifierParam, InputEvent& event);
  void noteLockKey(Lock lock, bool release);
  void sgrMouse(bool press, std::vector<InputEvent>& out);
  void x10Mouse(std::vector<InputEvent>& out);
  void mouseReport(uint32_t button, uint32_t x, uint32_t y, bool press,
                   std::vector<InputEvent>& out);
  uint32_t field(int index, int sub = 0) const;

  State state_ = State::GROUND;
  ScreenOrigin origin_{};
  bool kittyActive_ = false;
  bool kittyAtAnswer_ = false;  // the protocol starts behind the next attributes answer
  bool kittyAnswered_ = false;  // the kitty query was answered since the last attributes

  // The sequence being collected.
  std::array<std::array<uint32_t, MAX_SUBFIELDS>, MAX_FIELDS> fields_{};
  int fieldCount_ = 0;  // fields started; 0 while no parameter byte was seen
  int subfield_ = 0;
  uint8_t marker_ = 0;  // private marker '<', '=', '>' or '?'
  bool intermediate_ = false;
  bool malformed_ = false;
  int length_ = 0;
  std::array<uint8_t, 3> mouseBytes_{};
  int mouseCount_ = 0;
  std::string utf8_;  // the character being collected
  // Kitty protocol: the keys down whose press typed text rather than the key.
  std::bitset<256> textKeys_;

  // Kitty protocol: the modifier keys held, as the PC has been told.
  std::array<bool, 6> held_{};
  bool shiftLiftedForSpace_ = false;
  // Caps Lock and Num Lock (by Lock): on, as the PC has been told; the key held.
  std::array<bool, 2> lockOn_{};
  std::array<bool, 2> lockHeld_{};
  MouseButtons buttons_{};

  // The paste being collected, and how much of its end marker the last bytes were.
  std::string paste_;
  size_t pasteEndSeen_ = 0;
};

// The scan codes that type a paste on the PC's keyboard, each byte as the decoder
// reads it typed (a line end, CR, LF or CR LF, is one Enter), with the modifier
// keys held at the paste released around it so that they change no character;
// NUL and characters beyond ASCII have no key and are left out.
std::vector<uint8_t> PasteKeyCodes(const InputEvent& paste);

}  // namespace console
