#include "console/repeat_filter.h"

namespace console {

namespace {
constexpr char ESC = '\x1B';
constexpr char CAN = '\x18', SUB = '\x1A';
constexpr char REP_FINAL = 'b';
// No real control sequence is this long; one that is goes nowhere.
constexpr size_t LONGEST_SEQUENCE = 1024;

bool FinalByte(char ch) {
  return ch >= 0x40 && ch <= 0x7E;
}
}  // namespace

void RepeatFilter::feed(std::string_view bytes, const Pass& pass, const Repeatable& repeatable) {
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
        if (ch == '[') {
          state_ = State::SEQUENCE;
          continue;
        }
        // An intermediate or a final byte settles the escape, CAN and SUB end
        // it; libvterm lets anything else (controls, bytes of text) pass
        // inside it, and a '[' after them still starts a control sequence.
        if ((ch >= 0x20 && ch <= 0x7E) || ch == CAN || ch == SUB) {
          pass(held_);
          break;
        }
        if (held_.size() > LONGEST_SEQUENCE) state_ = State::OVERLONG;
        continue;
      case State::SEQUENCE:
        if (ch == ESC) {
          pass(held_);
          held_.assign(1, ch);
          state_ = State::ESCAPE;
          continue;
        }
        held_ += ch;
        if (ch == CAN || ch == SUB) {
          pass(held_);
          break;
        }
        if (FinalByte(ch)) {
          if (ch != REP_FINAL || repeatable()) pass(held_);
          break;
        }
        if (held_.size() > LONGEST_SEQUENCE) state_ = State::OVERLONG;
        continue;
      case State::OVERLONG:
        // Dropped up to its end, so that no part of it reaches the screen.
        if (ch == ESC) {
          held_.assign(1, ch);
          state_ = State::ESCAPE;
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

}  // namespace console
