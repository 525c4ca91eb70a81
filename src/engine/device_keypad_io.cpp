/*
 * Passes the keypad's screen, keyboard and mouse calls on to the screen and input devices, keeping
 * no state of its own.
 */
#include "engine/device_keypad_io.h"

namespace engine {

void DeviceKeypadIo::ReadScreenCell(int16_t row, int16_t col, uint8_t& ch, uint8_t& attr) {
  // The device fills 16-bit variables while the interface wants bytes; the casts keep the low 8
  // bits of each.
  int16_t c = 0;
  int16_t a = 0;
  devices_.screen().ReadScreenCell(row, col, c, a);
  ch = static_cast<uint8_t>(c);
  attr = static_cast<uint8_t>(a);
}

void DeviceKeypadIo::PaintAttribute(int16_t row, int16_t col, uint8_t attr) {
  devices_.screen().PaintAttribute(0, row, col, attr, 1);
}

void DeviceKeypadIo::ReadKey(int16_t& shift, int16_t& scan, int16_t& ch) {
  devices_.input().ReadKey(shift, scan, ch);
}

void DeviceKeypadIo::ReadKeyAndMouse(int16_t& buttons, int16_t& left, int16_t& right,
                                     int16_t& shift, int16_t& scanOrCol, int16_t& charOrRow) {
  devices_.input().ReadKeyAndMouse(buttons, left, right, shift, scanOrCol, charOrRow);
}

void DeviceKeypadIo::MouseShow() {
  devices_.input().MouseShow();
}
void DeviceKeypadIo::MouseHide() {
  devices_.input().MouseHide();
}

}  // namespace engine
