/*
 * Adapts DeviceServices to the KeypadIo interface, so that code written against KeypadIo works on
 * the screen and input devices.
 */
#pragma once

#include "devices/device_services.h"
#include "engine/keypad_io.h"

namespace engine {

// The keypad input's view of the program's device services.
class DeviceKeypadIo final : public KeypadIo {
 public:
  explicit DeviceKeypadIo(devices::DeviceServices& devices) : devices_(devices) {}

  void ReadScreenCell(int16_t row, int16_t col, uint8_t& ch, uint8_t& attr) override;
  void PaintAttribute(int16_t row, int16_t col, uint8_t attr) override;
  void ReadKey(int16_t& shift, int16_t& scan, int16_t& ch) override;
  void ReadKeyAndMouse(int16_t& buttons, int16_t& left, int16_t& right, int16_t& shift,
                       int16_t& scanOrCol, int16_t& charOrRow) override;
  void MouseShow() override;
  void MouseHide() override;

 private:
  // Not owned: the services must outlive this object, as the methods use the reference.
  devices::DeviceServices& devices_;
};

}  // namespace engine
