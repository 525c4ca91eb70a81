#pragma once
// Keyboard and mouse services over int 16h, the BIOS data area and int 33h,
// and the tick-driven key repeat that replaces the keyboard's own.

#include <cstdint>

#include "devices/device_context.h"
#include "devices/key_repeat.h"

namespace devices {

class KeyboardMouseServices {
 public:
  explicit KeyboardMouseServices(DeviceContext& context);

  void ReadKey(int16_t& shift, int16_t& scan, int16_t& ch);
  // One look at the keyboard and the mouse; never takes a key.
  void ReadKeyAndMouse(int16_t& buttons, int16_t& left, int16_t& right, int16_t& shift,
                       int16_t& scanOrColumn, int16_t& charOrRow);
  void MouseReset(int16_t& present, int16_t& buttons);
  void MouseShow();
  void MouseHide();
  void KeyRepeatInstall(int16_t rate, int16_t row, int16_t col, int16_t attr);
  void KeyRepeatRemove();

  bool MouseFound() const { return mouse().Found != 0; }
  bool PointerShown() const { return mouse().PointerShown != 0; }
  const KeyRepeat& repeat() const { return repeat_; }

 private:
  bool useExtended() const;

  DeviceContext& context_;
  MouseState& mouse() const { return context_.state().mouse; }
  KeyRepeat repeat_;
};

}  // namespace devices
