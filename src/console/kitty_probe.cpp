#include "console/kitty_probe.h"

namespace console {
namespace {

constexpr std::string_view ANSWER_START = "\x1b[?";

}  // namespace

KittyProbe::Result KittyProbe::feed(std::string_view bytes) {
  for (char c : bytes) {
    if (result_ != Result::WAITING) {
      leftover_ += c;
      continue;
    }
    answer_ += c;
    if (answer_.size() <= ANSWER_START.size()) {
      if (ANSWER_START.substr(0, answer_.size()) != answer_) {
        // Not an answer after all; the last byte may still start one (a typed
        // Esc right before the answer).
        leftover_ += answer_.substr(0, answer_.size() - 1);
        answer_.erase(0, answer_.size() - 1);
        if (answer_ != ANSWER_START.substr(0, 1)) {
          leftover_ += answer_;
          answer_.clear();
        }
      }
      continue;
    }
    if ((c >= '0' && c <= '9') || c == ';') continue;
    finishAnswer(c);
  }
  return result_;
}

void KittyProbe::finishAnswer(char final) {
  if (final == 'u')
    kittyAnswered_ = true;
  else if (final == 'c')
    result_ = kittyAnswered_ ? Result::KITTY : Result::NO_KITTY;
  else
    leftover_ += answer_;  // some other report: leave it to the decoder
  answer_.clear();
}

}  // namespace console
