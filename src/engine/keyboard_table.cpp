#include <array>

#include "engine/keyboard_table.h"

namespace engine {
namespace {

constexpr std::array<KeyboardKey, 26> KEYBOARD_TABLE = {{
    {2, 37, {21, 16}},    // 1
    {3, 38, {21, 22}},    // 2
    {4, 39, {21, 28}},    // 3
    {5, 32, {19, 16}},    // 4
    {6, 33, {19, 22}},    // 5
    {7, 34, {19, 28}},    // 6
    {8, 27, {17, 16}},    // 7
    {9, 28, {17, 22}},    // 8
    {10, 29, {17, 28}},   // 9
    {11, 42, {23, 16}},   // 0
    {30, 22, {15, 16}},   // A
    {48, 23, {15, 22}},   // B
    {46, 24, {15, 28}},   // C
    {32, 17, {13, 16}},   // D
    {18, 18, {13, 22}},   // E
    {33, 19, {13, 28}},   // F
    {26, 13, {11, 22}},   // Shift + 9: (
    {27, 14, {11, 28}},   // Shift + 0: )
    {53, 20, {13, 34}},   // slash, backslash: divide
    {55, 25, {15, 34}},   // number pad asterisk, Shift + 8: multiply
    {74, 30, {17, 34}},   // minus
    {78, 35, {19, 34}},   // number pad plus, Shift + "=": plus
    {83, 43, {23, 22}},   // period
    {253, 21, {15, 10}},  // Shift + 1: 1/n
    {254, 16, {13, 10}},  // Shift + 2: root
    {255, 11, {11, 10}},  // Shift + 6: x^y
}};

}  // namespace

const KeyboardKey* FindKeyboardKey(int16_t scan) {
  for (const KeyboardKey& key : KEYBOARD_TABLE) {
    if (key.scan == scan) return &key;
  }
  return nullptr;
}

}  // namespace engine
