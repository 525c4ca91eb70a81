/*
 * Marks the first text cell as busy and later puts back the attribute saved in the resident data.
 * Calls must alternate: a second On before Off would save the busy attribute as the one to
 * restore.
 */
#include "kernel/busy_indicator.h"

#include "pc/bios/video.h"

namespace kernel {

namespace {

constexpr uint8_t COLOUR_BUSY = 0xA0;
constexpr uint8_t MONO_BUSY = 0xF0;

pc::Far FirstAttribute(const KernelCore& core) {
  // Offset 1, because a text cell is its character byte followed by its attribute byte.
  return pc::Far{core.data.screen.videoSegment, 1};
}

}  // namespace

void BusyIndicatorOn(KernelCore& core) {
  const uint8_t mode = core.data.screen.mode;
  if (!pc::IsTextMode(mode)) return;
  pc::Memory& memory = core.machine.memory();
  core.data.busyIndicatorAttr = memory.read8(FirstAttribute(core));
  memory.write8(FirstAttribute(core), mode == pc::MONO_MODE ? MONO_BUSY : COLOUR_BUSY);
}

void BusyIndicatorOff(KernelCore& core) {
  if (!pc::IsTextMode(core.data.screen.mode)) return;
  core.machine.memory().write8(FirstAttribute(core), core.data.busyIndicatorAttr);
}

}  // namespace kernel
