#include <array>

#include "engine/key_codes.h"
#include "engine/keyboard_table.h"

namespace engine {
namespace {

constexpr std::array<KeyboardKey, 26> KEYBOARD_TABLE = {{
    {2, DIGIT_1_KEY, {21, 16}},       // 1
    {3, DIGIT_2_KEY, {21, 22}},       // 2
    {4, DIGIT_3_KEY, {21, 28}},       // 3
    {5, DIGIT_4_KEY, {19, 16}},       // 4
    {6, DIGIT_5_KEY, {19, 22}},       // 5
    {7, DIGIT_6_KEY, {19, 28}},       // 6
    {8, DIGIT_7_KEY, {17, 16}},       // 7
    {9, DIGIT_8_KEY, {17, 22}},       // 8
    {10, DIGIT_9_KEY, {17, 28}},      // 9
    {11, DIGIT_0_KEY, {23, 16}},      // 0
    {30, HEX_A_KEY, {15, 16}},        // A
    {48, HEX_B_KEY, {15, 22}},        // B
    {46, HEX_C_KEY, {15, 28}},        // C
    {32, HEX_D_KEY, {13, 16}},        // D
    {18, HEX_E_KEY, {13, 22}},        // E
    {33, HEX_F_KEY, {13, 28}},        // F
    {26, OPEN_PAREN_KEY, {11, 22}},   // Shift + 9: (
    {27, CLOSE_PAREN_KEY, {11, 28}},  // Shift + 0: )
    {53, DIVIDE_KEY, {13, 34}},       // slash, backslash: divide
    {55, TIMES_KEY, {15, 34}},        // number pad asterisk, Shift + 8: multiply
    {74, MINUS_KEY, {17, 34}},        // minus
    {78, PLUS_KEY, {19, 34}},         // number pad plus, Shift + "=": plus
    {83, POINT_KEY, {23, 22}},        // period
    {253, RECIPROCAL_KEY, {15, 10}},  // Shift + 1: 1/n
    {254, ROOT_KEY, {13, 10}},        // Shift + 2: root
    {255, POWER_KEY, {11, 10}},       // Shift + 6: x^y
}};

}  // namespace

const KeyboardKey* FindKeyboardKey(int16_t scan) {
  for (const KeyboardKey& key : KEYBOARD_TABLE) {
    if (key.scan == scan) return &key;
  }
  return nullptr;
}

}  // namespace engine
