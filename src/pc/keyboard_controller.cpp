#include "pc/keyboard_controller.h"

namespace pc {

void KeyboardController::attach(PortBus& ports, Pic& pic) {
  pic_ = &pic;
  ports.map(
      KEYBOARD_DATA_PORT,
      [this] {
        outputFull_ = false;
        return data_;
      },
      nullptr);
  ports.map(
      KEYBOARD_STATUS_PORT, [this] { return uint8_t(outputFull_ ? 0x15 : 0x14); }, nullptr);
}

void KeyboardController::queue(std::span<const uint8_t> scanCodes) {
  pending_.insert(pending_.end(), scanCodes.begin(), scanCodes.end());
  queued_ += scanCodes.size();
}

namespace {

constexpr uint8_t PREFIX_E0 = 0xE0;
constexpr size_t COMPACT_AFTER = 4096;
constexpr uint8_t BREAK_BIT = 0x80;

bool IsModifier(uint8_t code) {
  switch (code & ~BREAK_BIT) {
    case 0x1D:  // Ctrl
    case 0x2A:  // Left Shift
    case 0x36:  // Right Shift
    case 0x38:  // Alt
      return true;
    default:
      return false;
  }
}

}  // namespace

bool KeyboardController::waitsForEmptyBuffer() const {
  // A key's own release follows its press at once (held back, the machine's
  // key repeat would take the key for held); the next key, and the release of
  // a modifier, wait until the program has taken the key typed before.
  uint8_t code = pending_[next_];
  if (code == PREFIX_E0 && pendingCount() > 1) code = pending_[next_ + 1];
  return !(code & BREAK_BIT) || IsModifier(code);
}

bool KeyboardController::canDeliver() const {
  if (outputFull_ || !hasPending()) return false;
  if (!marks_.empty() && *marks_.begin() == latched_) return false;
  if (!buffer_) return true;
  if (paced_ && waitsForEmptyBuffer()) return buffer_->isEmpty();
  return buffer_->hasRoom();
}

bool KeyboardController::pump() {
  if (!canDeliver()) return false;
  data_ = pending_[next_++];
  ++latched_;
  if (next_ == pending_.size()) {
    pending_.clear();
    next_ = 0;
  } else if (next_ >= COMPACT_AFTER && next_ * 2 >= pending_.size()) {
    // A long paste: the codes taken go, at most once per as many taken.
    pending_.erase(pending_.begin(), pending_.begin() + ptrdiff_t(next_));
    next_ = 0;
  }
  outputFull_ = true;
  if (pic_) pic_->raise(KEYBOARD_IRQ);
  return true;
}

}  // namespace pc
