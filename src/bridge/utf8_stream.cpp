#include "bridge/utf8_stream.h"

namespace bridge {

namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

bool Continuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// The continuation bytes a lead byte needs; -1 for a byte that starts nothing.
int Needed(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return -1;
}

// The first continuation byte's narrower range: no overlong forms, no
// surrogates, nothing beyond U+10FFFF.
bool FirstContinuationFits(uint8_t lead, uint8_t byte) {
  switch (lead) {
    case 0xE0:
      return byte >= 0xA0;
    case 0xED:
      return byte <= 0x9F;
    case 0xF0:
      return byte >= 0x90;
    case 0xF4:
      return byte <= 0x8F;
    default:
      return true;
  }
}

}  // namespace

void Utf8Stream::feed(std::string_view bytes, std::string& out) {
  for (const char ch : bytes) {
    const auto byte = uint8_t(ch);
    if (needed_ > 0) {
      const bool first = partial_.size() == 1;
      if (Continuation(byte) && (!first || FirstContinuationFits(uint8_t(partial_[0]), byte))) {
        partial_ += ch;
        if (--needed_ == 0) {
          out += partial_;
          partial_.clear();
        }
        continue;
      }
      // Cut short: what came so far is one ill-formed sequence, and this byte starts afresh.
      out += REPLACEMENT;
      partial_.clear();
      needed_ = 0;
    }
    if (byte < 0x80) {
      out += ch;
    } else if (const int needed = Needed(byte); needed > 0) {
      partial_.assign(1, ch);
      needed_ = needed;
    } else {
      out += REPLACEMENT;
    }
  }
}

}  // namespace bridge
