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
}

bool KeyboardController::canDeliver() const {
  if (outputFull_ || pending_.empty()) return false;
  if (paced_ && emptyCheck_) return emptyCheck_();
  return !roomCheck_ || roomCheck_();
}

bool KeyboardController::pump() {
  if (!canDeliver()) return false;
  data_ = pending_.front();
  pending_.pop_front();
  outputFull_ = true;
  if (pic_) pic_->raise(KEYBOARD_IRQ);
  return true;
}

}  // namespace pc
