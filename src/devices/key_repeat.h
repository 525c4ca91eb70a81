#pragma once
// The key repeat generated from the timer tick: three interrupt routines
// (09h keyboard, 1Ch tick, 21h DOS) in handler slots of the program's device
// area, sharing one state record there (KeyRepeatState). The routines hold only
// the machine and the area's address, so nothing of them lives on the host side.

#include <cstdint>

#include "devices/device_context.h"

namespace devices {

class KeyRepeat {
 public:
  explicit KeyRepeat(DeviceContext& context) : context_(context) {}
  // Puts the vectors back, as Remove does, if this object hooked them: a
  // program that ends without DOS's terminate call leaves none into its memory.
  ~KeyRepeat();
  KeyRepeat(const KeyRepeat&) = delete;
  KeyRepeat& operator=(const KeyRepeat&) = delete;

  void Install(int16_t rate, int16_t row, int16_t col, int16_t attr);
  // Stops the repeat and unhooks each vector that still points at its hook;
  // a hook another program hooked over stays in that chain, passing calls on.
  void Remove();
  bool installed() const { return state().Active != 0; }
  const KeyRepeatState& state() const { return context_.state().repeat; }

 private:
  DeviceContext& context_;
  bool hookedHere_ = false;  // Install ran, and no Remove since
};

}  // namespace devices
