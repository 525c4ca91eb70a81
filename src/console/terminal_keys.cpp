/*
 * Turns the numbers and letters in a terminal's key reports into PC keys through constant tables,
 * and answers which lock or modifier a key concerns. The lookups hold no state and need no call
 * order. A report that no table lists yields an empty PcKey, Lock::NONE or ModifierKey::NONE, so
 * callers must expect a miss.
 */
#include "console/terminal_keys.h"

namespace console {
namespace {

// The true flag separates these keys from the keypad keys with the same code: UP is 0x48 with it,
// the keypad's 8 is 0x48 without.
constexpr PcKey UP{0x48, true}, DOWN{0x50, true}, RIGHT{0x4D, true}, LEFT{0x4B, true};
constexpr PcKey HOME{0x47, true}, END{0x4F, true}, PAGE_UP{0x49, true}, PAGE_DOWN{0x51, true};
constexpr PcKey INSERT{0x52, true}, DELETE{0x53, true};

struct FinalKey {
  char final;
  PcKey key;
};
constexpr FinalKey FINAL_KEYS[] = {
    {'A', UP},     {'B', DOWN},   {'C', RIGHT},  {'D', LEFT},   {'H', HOME},   {'F', END},
    {'E', {0x4C}}, {'P', {0x3B}}, {'Q', {0x3C}}, {'R', {0x3D}}, {'S', {0x3E}},
};

struct NumberKey {
  uint32_t number;
  PcKey key;
};
// Several numbers may share a key: 1 and 7 both give HOME, 4 and 8 both END.
constexpr NumberKey TILDE_KEYS[] = {
    {1, HOME},      {2, INSERT},  {3, DELETE},  {4, END},     {5, PAGE_UP},
    {6, PAGE_DOWN}, {7, HOME},    {8, END},     {11, {0x3B}}, {12, {0x3C}},
    {13, {0x3D}},   {14, {0x3E}}, {15, {0x3F}}, {17, {0x40}}, {18, {0x41}},
    {19, {0x42}},   {20, {0x43}}, {21, {0x44}}, {23, {0x57}}, {24, {0x58}},
};

// Kitty's private-use key codes for keys without a character.
constexpr NumberKey KITTY_KEYS[] = {
    {9, key::TAB},           {13, key::ENTER},          {27, key::ESC},
    {127, key::BACKSPACE},   {57358, {0x3A}},           {57359, {0x46}},
    {57360, {0x45}},  // Caps, Scroll, Num Lock
    {57399, {0x52}},         {57400, {0x4F}},           {57401, {0x50}},
    {57402, {0x51}},         {57403, {0x4B}},           {57404, {0x4C}},
    {57405, {0x4D}},         {57406, {0x47}},           {57407, {0x48}},
    {57408, {0x49}},         {57409, {0x53}},  // keypad 0-9 and .
    {57410, {0x35, true}},   {57411, {0x37}},           {57412, {0x4A}},
    {57413, {0x4E}},         {57414, {0x1C, true}},     {57417, {0x4B}},
    {57418, {0x4D}},         {57419, {0x48}},           {57420, {0x50}},
    {57421, {0x49}},         {57422, {0x51}},           {57423, {0x47}},
    {57424, {0x4F}},         {57425, {0x52}},           {57426, {0x53}},
    {57427, {0x4C}},         {57441, key::LEFT_SHIFT},  {57442, key::LEFT_CTRL},
    {57443, key::LEFT_ALT},  {57447, key::RIGHT_SHIFT}, {57448, key::RIGHT_CTRL},
    {57449, key::RIGHT_ALT},
};

template <typename Table>
PcKey Find(const Table& table, uint32_t number) {
  for (const NumberKey& entry : table)
    if (entry.number == number) return entry.key;
  return {};
}

// Kept in the order of ModifierKey's enumerators, because ModifierFor casts the index straight to
// that enum.
constexpr PcKey MODIFIER_KEYS[] = {key::LEFT_SHIFT,  key::LEFT_CTRL,  key::LEFT_ALT,
                                   key::RIGHT_SHIFT, key::RIGHT_CTRL, key::RIGHT_ALT};

}  // namespace

PcKey KeyForFinal(char final) {
  for (const FinalKey& entry : FINAL_KEYS)
    if (entry.final == final) return entry.key;
  return {};
}

PcKey KeyForTildeNumber(uint32_t number) {
  return Find(TILDE_KEYS, number);
}

PcKey KeyForKittyCode(uint32_t keyCode) {
  // 127 stays out of this range so that it reaches the table as Backspace, as do 9, 13 and 27
  // below it.
  if (keyCode >= 0x20 && keyCode < 0x7F) return KeyForAscii(static_cast<uint8_t>(keyCode)).key;
  return Find(KITTY_KEYS, keyCode);
}

Lock LockFollowedBy(uint32_t keyCode) {
  // Lower case is enough, since kitty reports a key by its unshifted character.
  if (keyCode >= 'a' && keyCode <= 'z') return Lock::CAPS;
  // KP_0-KP_DECIMAL and KP_LEFT-KP_BEGIN; the operators and Enter type the same either way.
  if ((keyCode >= 57399 && keyCode <= 57409) || (keyCode >= 57417 && keyCode <= 57427))
    return Lock::NUM;
  return Lock::NONE;
}

// Scroll Lock (57359) has a key in the table but gives NONE here.
Lock LockToggledBy(uint32_t keyCode) {
  if (keyCode == 57358) return Lock::CAPS;
  if (keyCode == 57360) return Lock::NUM;
  return Lock::NONE;
}

ModifierKey ModifierFor(PcKey key) {
  // The bound must match the length of MODIFIER_KEYS; RIGHT_SHIFT, for one, is found at index 3,
  // its enumerator's value.
  for (int i = 0; i < 6; ++i)
    if (MODIFIER_KEYS[i] == key) return static_cast<ModifierKey>(i);
  return ModifierKey::NONE;
}

}  // namespace console
