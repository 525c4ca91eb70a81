#include "bridge/sequence_guard.h"

#include <cstdint>
#include <string>

namespace bridge {

namespace {
constexpr char ESC = '\x1B';
constexpr char CAN = '\x18', SUB = '\x1A';
constexpr char REP_FINAL = 'b';
// No real control sequence is this long; one that is goes nowhere.
constexpr size_t LONGEST_SEQUENCE = 1024;
// libvterm keeps 16 arguments of a control sequence and writes a 17th past them.
constexpr int MOST_SEPARATORS = 15;

bool FinalByte(char ch) {
  return ch >= 0x40 && ch <= 0x7E;
}

// In place of a dropped sequence libvterm gets CAN, which ends whatever it was
// reading, as the sequence's own ESC would have.
void PassDropped(const SequenceGuard::Pass& pass) {
  pass(std::string_view(&CAN, 1));
}

// The controls among a sequence's bytes, which libvterm does as they come.
void PassControls(std::string_view sequence, const SequenceGuard::Pass& pass) {
  PassDropped(pass);
  for (size_t i = 1; i < sequence.size(); ++i)
    if (uint8_t(sequence[i]) < 0x20) pass(sequence.substr(i, 1));
}
// A DEC mode set or reset of several modes (CSI ? Pm h or l), digits and ';'
// alone between.
bool SeveralModes(std::string_view sequence) {
  if (sequence.size() < 5 || sequence[1] != '[' || sequence[2] != '?') return false;
  const char final = sequence.back();
  if (final != 'h' && final != 'l') return false;
  bool several = false;
  for (size_t i = 3; i + 1 < sequence.size(); ++i) {
    if (sequence[i] == ';')
      several = true;
    else if (sequence[i] < '0' || sequence[i] > '9')
      return false;
  }
  return several;
}

// libvterm sets or resets only the first of several DEC modes named at once:
// each goes to it on its own, as a terminal takes them all.
void PassEachMode(std::string_view sequence, const SequenceGuard::Pass& pass) {
  const char final = sequence.back();
  std::string_view modes = sequence.substr(3, sequence.size() - 4);
  for (;;) {
    const size_t end = modes.find(';');
    const std::string_view mode = modes.substr(0, end);
    if (!mode.empty()) pass(std::string("\x1b[?") + std::string(mode) + final);
    if (end == std::string_view::npos) break;
    modes.remove_prefix(end + 1);
  }
}
}  // namespace

void SequenceGuard::feed(std::string_view bytes, const Pass& pass, const Repeatable& repeatable) {
  size_t plain = 0;  // where the bytes passed on as they are begin
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char ch = bytes[i];
    switch (state_) {
      case State::GROUND:
        if (ch == ESC) {
          if (i > plain) pass(bytes.substr(plain, i - plain));
          held_.assign(1, ch);
          state_ = State::ESCAPE;
        }
        continue;
      case State::ESCAPE:
        if (ch == ESC) {
          pass(held_);
          held_.assign(1, ch);
          continue;
        }
        held_ += ch;
        if (ch == '[') {  // after intermediates too, as libvterm reads it
          state_ = State::SEQUENCE;
          separators_ = 0;
          continue;
        }
        // A final byte settles the escape and CAN or SUB ends it; controls,
        // intermediates and bytes of text are taken inside it.
        if ((ch >= 0x30 && ch <= 0x7E) || ch == CAN || ch == SUB) {
          pass(held_);
          break;
        }
        // What an escape takes inside it that long goes nowhere; its ESC stays.
        if (held_.size() > LONGEST_SEQUENCE) held_.assign(1, ESC);
        continue;
      case State::SEQUENCE:
        if (ch == ESC) {
          pass(held_);
          held_.assign(1, ch);
          state_ = State::ESCAPE;
          continue;
        }
        if (uint8_t(ch) >= 0x80) {
          // A character ends the sequence ill-formed. libvterm would take its
          // first byte as the end and show the rest as stray bytes; the sequence
          // goes (but for the controls done inside it) and the character shows.
          PassControls(held_, pass);
          held_.clear();
          state_ = State::GROUND;
          plain = i;
          continue;
        }
        held_ += ch;
        if (FinalByte(ch)) {
          if (ch == REP_FINAL && !repeatable())
            PassDropped(pass);
          else if (separators_ > 0 && SeveralModes(held_))
            PassEachMode(held_, pass);
          else
            pass(held_);
          break;
        }
        if (ch == CAN || ch == SUB) {
          pass(held_);
          break;
        }
        if (ch == ';' || ch == ':') ++separators_;
        if (held_.size() > LONGEST_SEQUENCE || separators_ > MOST_SEPARATORS) {
          PassDropped(pass);
          state_ = State::DROPPED;
        }
        continue;
      case State::DROPPED:
        // Dropped up to its end, so that no part of it reaches the screen.
        if (ch == ESC) {
          held_.assign(1, ch);
          state_ = State::ESCAPE;
          continue;
        }
        if (uint8_t(ch) >= 0x80) {  // a character ends it, and shows
          held_.clear();
          state_ = State::GROUND;
          plain = i;
          continue;
        }
        if (!FinalByte(ch) && ch != CAN && ch != SUB) continue;
        break;
    }
    // The sequence ended with this byte: plain bytes start after it.
    held_.clear();
    state_ = State::GROUND;
    plain = i + 1;
  }
  if (state_ == State::GROUND && plain < bytes.size()) pass(bytes.substr(plain));
}

}  // namespace bridge
