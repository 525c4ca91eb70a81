#pragma once
// One character in UTF-8: its bytes from its code point, and back.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pc {

struct Utf8Char {
  std::array<char, 4> bytes{};
  uint8_t length = 0;
  constexpr std::string_view view() const { return {bytes.data(), length}; }
};

constexpr Utf8Char EncodeUtf8(char32_t cp) {
  Utf8Char c;
  if (cp < 0x80) {
    c.bytes = {char(cp)};
    c.length = 1;
  } else if (cp < 0x800) {
    c.bytes = {char(0xC0 | cp >> 6), char(0x80 | (cp & 0x3F))};
    c.length = 2;
  } else if (cp < 0x10000) {
    c.bytes = {char(0xE0 | cp >> 12), char(0x80 | (cp >> 6 & 0x3F)), char(0x80 | (cp & 0x3F))};
    c.length = 3;
  } else {
    c.bytes = {char(0xF0 | cp >> 18), char(0x80 | (cp >> 12 & 0x3F)), char(0x80 | (cp >> 6 & 0x3F)),
               char(0x80 | (cp & 0x3F))};
    c.length = 4;
  }
  return c;
}

// The length of the well-formed character that `lead` begins.
constexpr size_t Utf8Length(uint8_t lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The code point of one well-formed character.
constexpr char32_t DecodeUtf8(std::string_view bytes) {
  const auto lead = uint8_t(bytes[0]);
  const size_t length = bytes.size();
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) cp = cp << 6 | (uint8_t(bytes[i]) & 0x3F);
  return cp;
}

}  // namespace pc
