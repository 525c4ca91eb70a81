// The terminal input decoder: the same bytes give the same events whether they come
// in one chunk or one byte at a time (also across the place where the kitty protocol
// begins, behind a device attributes answer), and without the kitty protocol every
// key made in an event is broken in that event, so no key is left held on the PC;
// nor by a paste typed as keys, nor by typed text entered on the keypad.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "console/alt_keypad.h"
#include "console/input_decoder.h"
#include "fuzz/fuzz_check.h"

namespace {

using console::InputDecoder;
using console::InputEvent;

// Fills `events` (kept across inputs, so that its storage is reused).
void Decode(uint8_t flags, std::string_view bytes, bool byteByByte,
            std::vector<InputEvent>& events) {
  InputDecoder decoder;
  decoder.setKittyActive(flags & 1);
  if (flags & 0x80) decoder.kittyFromNextAnswer();
  decoder.setOrigin({(flags >> 1) & 3, (flags >> 3) & 7});
  events.clear();
  if (byteByByte) {
    for (size_t i = 0; i < bytes.size(); ++i) decoder.feed(bytes.substr(i, 1), events);
  } else {
    decoder.feed(bytes, events);
  }
  decoder.endOfInput(events);
}

// Makes and breaks of one event, keys told apart by their E0h prefix.
void CheckBalanced(std::span<const uint8_t> codes) {
  std::array<int, 256> down{};
  bool extended = false;
  for (const uint8_t code : codes) {
    if (code == 0xE0) {
      extended = true;
      continue;
    }
    const int key = (code & 0x7F) | (extended ? 0x80 : 0);
    extended = false;
    if (code & 0x80) {
      FUZZ_CHECK(down[key] > 0);
      --down[key];
    } else {
      ++down[key];
    }
  }
  for (int held : down) FUZZ_CHECK(held == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  static std::vector<InputEvent> whole, single;
  Decode(flags, bytes, false, whole);
  Decode(flags, bytes, true, single);
  FUZZ_CHECK(whole == single);
  FUZZ_CHECK(!whole.empty() && whole.back().kind == InputEvent::Kind::END_OF_INPUT);
  for (const InputEvent& event : whole) {
    if (event.kind == InputEvent::Kind::PASTE) {
      FUZZ_CHECK(event.text.size() <= InputDecoder::MAX_PASTE);
      if (!(flags & 0x81)) CheckBalanced(console::PasteKeyCodes(event));
      continue;
    }
    if (event.kind == InputEvent::Kind::TEXT) {
      FUZZ_CHECK(!event.text.empty());
      if (!(flags & 0x81)) CheckBalanced(console::AltKeypadCodes(event));
      continue;
    }
    if (event.kind != InputEvent::Kind::KEYS) continue;
    FUZZ_CHECK(event.codeCount < InputEvent::MAX_CODES);
    if (!(flags & 0x81))
      CheckBalanced(std::span<const uint8_t>(event.codes.data(), event.codeCount));
  }
  return 0;
}
