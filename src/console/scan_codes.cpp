/*
 * Translates ASCII characters to keys of the US layout and writes key presses and releases into an
 * InputEvent as set-1 scan codes. The layout is turned at compile time into a table indexed by
 * character, so KeyForAscii is a plain lookup. AppendStroke builds a whole keystroke from
 * AppendMake and AppendBreak, which add the prefix of extended keys.
 */
#include "console/scan_codes.h"

#include <array>

namespace console {
namespace {

// The US layout: for each key, the character it types alone and with Shift.
struct LayoutKey {
  uint8_t code;
  char plain;
  char shifted;
};

constexpr LayoutKey US_LAYOUT[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'},  {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'},  {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'},  {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'},  {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'},  {0x39, ' ', ' '},
};

// Characters that no key types keep code 0, which PcKey::valid() reports as invalid.
constexpr std::array<TypedKey, 128> BuildAsciiTable() {
  std::array<TypedKey, 128> table{};
  for (const LayoutKey& k : US_LAYOUT) {
    table[static_cast<uint8_t>(k.shifted)] = {{k.code}, true};
    table[static_cast<uint8_t>(k.plain)] = {{k.code}, false};  // Space: the plain entry wins
  }
  return table;
}

constexpr std::array<TypedKey, 128> ASCII_KEYS = BuildAsciiTable();

}  // namespace

Modifiers Modifiers::FromParameter(int parameter) {
  // Parameter 6 gives bits 5, that is Shift and Ctrl; 0 or less gives no modifiers. The values
  // below follow the field order shift, ctrl, alt, not the bit order.
  int bits = parameter > 0 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 4) != 0, (bits & 2) != 0};
}

TypedKey KeyForAscii(uint8_t ch) {
  return ch < ASCII_KEYS.size() ? ASCII_KEYS[ch] : TypedKey{};
}

void AppendMake(InputEvent& event, PcKey key) {
  if (key.extended) event.push(EXTENDED_PREFIX);
  event.push(key.code);
}

void AppendBreak(InputEvent& event, PcKey key) {
  // The prefix is repeated on release: Right Ctrl goes down as E0 1D and up as E0 9D.
  if (key.extended) event.push(EXTENDED_PREFIX);
  event.push(static_cast<uint8_t>(key.code | BREAK_BIT));
}

// Modifiers are released in the reverse order of their presses, so they enclose the key. Ctrl with
// 'c' (2E) gives 1D 2E AE 9D.
void AppendStroke(InputEvent& event, PcKey key, Modifiers modifiers) {
  if (modifiers.ctrl) AppendMake(event, key::LEFT_CTRL);
  if (modifiers.alt) AppendMake(event, key::LEFT_ALT);
  if (modifiers.shift) AppendMake(event, key::LEFT_SHIFT);
  AppendMake(event, key);
  AppendBreak(event, key);
  if (modifiers.shift) AppendBreak(event, key::LEFT_SHIFT);
  if (modifiers.alt) AppendBreak(event, key::LEFT_ALT);
  if (modifiers.ctrl) AppendBreak(event, key::LEFT_CTRL);
}

}  // namespace console
