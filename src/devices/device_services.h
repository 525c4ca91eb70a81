#pragma once
// One program's device services: screen, keyboard and mouse, files and
// printer, tone and timing, all working through the emulated machine.

#include <cstdint>

#include "devices/device_context.h"
#include "devices/file_services.h"
#include "devices/keyboard_mouse_services.h"
#include "devices/screen_services.h"
#include "devices/tone_services.h"

namespace devices {

class DeviceServices {
 public:
  // `areaOffset`: the DEVICE_AREA_BYTES inside the data segment, from a
  // paragraph, that the program lends the services (devices/device_area.h);
  // their state there starts anew.
  DeviceServices(pc::Machine& machine, uint16_t dataSegment, uint16_t areaOffset);
  DeviceServices(const DeviceServices&) = delete;
  DeviceServices& operator=(const DeviceServices&) = delete;

  ScreenServices& screen() { return screen_; }
  KeyboardMouseServices& input() { return input_; }
  FileServices& files() { return files_; }
  ToneServices& tone() { return tone_; }
  const DeviceContext& context() const { return context_; }

 private:
  DeviceContext context_;
  ScreenServices screen_;
  KeyboardMouseServices input_;
  FileServices files_;
  ToneServices tone_;
};

}  // namespace devices
