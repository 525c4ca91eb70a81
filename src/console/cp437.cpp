/*
 * Looks up the UTF-8 form of a character in a table built once.
 */
#include "console/cp437.h"

#include <array>

#include "console/utf8_char.h"
#include "pc/code_page_437.h"

namespace console {
namespace {

std::array<Utf8Char, 256> BuildUtf8Table() {
  std::array<Utf8Char, 256> table{};
  for (int ch = 0; ch < 256; ++ch) table[ch] = EncodeUtf8(pc::Cp437ToUnicode(uint8_t(ch)));
  return table;
}

// Filled during static initialisation, so static initialisers in other source files must not rely
// on it.
const std::array<Utf8Char, 256> UTF8_TABLE = BuildUtf8Table();

}  // namespace

std::string_view Cp437ToUtf8(uint8_t ch) {
  return UTF8_TABLE[ch].view();
}

}  // namespace console
