/*
 * Turns UTF-8 text into keyboard scan codes: each character found in code page 437 becomes Alt
 * with keypad digits, and the whole is wrapped in breaks and fresh makes of the held modifiers.
 */
#include "console/alt_keypad.h"

#include <optional>
#include <span>
#include <string_view>

#include "console/scan_codes.h"
#include "pc/code_page_437.h"
#include "pc/utf8_char.h"

namespace console {

namespace {

// The keypad's digit keys, 0 to 9.
constexpr uint8_t KEYPAD_DIGITS[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

void AppendAltCode(std::vector<uint8_t>& codes, uint8_t value) {
  codes.push_back(key::LEFT_ALT.code);
  bool started = false;
  for (int place = 100; place > 0; place /= 10) {
    const int digit = value / place % 10;
    // Leading zeros are skipped but the units digit is always sent: 65 gives 6 (4Dh, CDh), then 5
    // (4Ch, CCh).
    started |= digit != 0 || place == 1;
    if (!started) continue;
    codes.push_back(KEYPAD_DIGITS[digit]);
    codes.push_back(KEYPAD_DIGITS[digit] | BREAK_BIT);
  }
  codes.push_back(key::LEFT_ALT.code | BREAK_BIT);
}

}  // namespace

std::vector<uint8_t> AltKeypadCodes(const InputEvent& text) {
  std::vector<uint8_t> typed;
  const std::string_view bytes = text.text;
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = pc::Utf8Length(uint8_t(bytes[at]));
    // A character cut off at the end of the text ends the loop.
    if (at + length > bytes.size()) break;
    const std::optional<uint8_t> ch = pc::UnicodeToCp437(pc::DecodeUtf8(bytes.substr(at, length)));
    // Alt + 0 types nothing: the PC has no way to type a NUL.
    if (ch && *ch != 0) AppendAltCode(typed, *ch);
    at += length;
  }
  if (typed.empty()) return typed;
  std::vector<uint8_t> codes;
  const std::span<const uint8_t> held(text.codes.data(), text.codeCount);
  // An extended prefix goes out unchanged; only the code behind it takes the break bit.
  for (const uint8_t code : held)
    codes.push_back(code == EXTENDED_PREFIX ? code : code | BREAK_BIT);
  codes.insert(codes.end(), typed.begin(), typed.end());
  codes.insert(codes.end(), held.begin(), held.end());
  return codes;
}

}  // namespace console
