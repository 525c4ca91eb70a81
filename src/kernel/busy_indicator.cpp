/*
 * Marks the first screen cell as busy and later puts back the attribute saved in the kernel data.
 * On and Off must come in pairs under the same video mode; a second On would save the busy
 * attribute itself.
 */
#include "kernel/busy_indicator.h"

namespace kernel {

namespace {

constexpr uint8_t COLOUR_BUSY = 0xA0;
constexpr uint8_t MONO_BUSY = 0xF0;
constexpr uint8_t MONO_MODE = 7;
constexpr uint8_t LAST_COLOUR_TEXT_MODE = 3;

// A text cell is a character byte followed by its attribute, hence offset 1.
pc::Far FirstAttribute(const KernelCore& core) {
  return pc::Far{core.data.screen.videoSegment, 1};
}

bool Shown(uint8_t mode) {
  return mode <= LAST_COLOUR_TEXT_MODE || mode == MONO_MODE;
}

}  // namespace

void BusyIndicatorOn(KernelCore& core) {
  const uint8_t mode = core.data.screen.mode;
  if (!Shown(mode)) return;
  pc::Memory& memory = core.machine.memory();
  core.data.busyIndicatorAttr = memory.read8(FirstAttribute(core));
  memory.write8(FirstAttribute(core), mode == MONO_MODE ? MONO_BUSY : COLOUR_BUSY);
}

void BusyIndicatorOff(KernelCore& core) {
  if (!Shown(core.data.screen.mode)) return;
  core.machine.memory().write8(FirstAttribute(core), core.data.busyIndicatorAttr);
}

}  // namespace kernel
