#pragma once
// The device services' part of the program's image, at the place the program
// lends them inside its data segment: scratch bytes for names and data on their
// way to and from DOS, the handler slots of the services' hooks, and the state
// the hooks and the services keep between calls. Living in the image, it is
// parked with it and every copy of the program has its own; the host objects
// of the services only find it.
//
// The state records are host structs laid over guest memory, as the kernel's
// resident data is: trivially copyable, built once by DeviceServices, and read
// only by this build of the program, so their layout is the compiler's. Flags
// are bytes, so that any byte a program leaves there reads as a value.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "pc/far.h"

namespace devices {

inline constexpr uint8_t FIRST_REPEAT_DELAY = 5;

// The key repeat's three hooks (09h, 1Ch, 21h) share this record.
struct KeyRepeatState {
  uint16_t RepeatKey = 0;
  uint8_t RepeatArmed = 0;
  uint8_t InKeyboardInterrupt = 0;
  uint8_t AltEntryPending = 0;
  uint8_t FirstDelay = 0;
  uint8_t RepeatGap = 0;
  uint8_t GapReload = 0;
  uint16_t KeysPerRepeat = 1;
  int16_t IndicatorRow = 1, IndicatorCol = 1, IndicatorAttr = 0;
  uint8_t ShownToggles = 0xFF;
  // Installed: the hooks repeat keys. Removed, a hook that another program
  // hooked over stays in its chain and only passes the calls on.
  uint8_t Active = 0;
  uint8_t Hooked = 0;  // one bit per vector whose chain holds the hook
  pc::Far saved1C{}, saved09{}, saved21{};
};

// The critical-error trap of the file services, for the DOS call in progress.
struct TrapState {
  uint8_t Trapped = 0;  // the handler ran during the call
  uint8_t DeviceCode = 0;
};

// The file services' line reader and line writer.
struct LineState {
  int16_t InHandle = 0;
  uint8_t InEndSeen = 0;
  uint8_t InLineReturned = 0;
  size_t InHeld = 0;
  size_t InLastLength = 0;
  int16_t OutHandle = 0;  // the log file, kept open between lines
};

// The screen services' video segment and retrace wait, decided at first use.
struct ScreenState {
  uint16_t ServiceSegment = 0x00FF;  // SEGMENT_UNKNOWN
  uint8_t NoRetraceWait = 0;
};

// The mouse driver found at the last reset, and the pointer shown through it.
struct MouseState {
  uint8_t Found = 0;
  uint8_t PointerShown = 0;
};

struct DeviceState {
  KeyRepeatState repeat;
  MouseState mouse;
  TrapState trap;
  LineState lines;
  ScreenState screen;
};
static_assert(std::is_trivially_copyable_v<DeviceState> && std::is_standard_layout_v<DeviceState>);

// The hooks' handler slots.
enum class DeviceHook : uint8_t {
  KEY_REPEAT_KEYBOARD,
  KEY_REPEAT_TICK,
  KEY_REPEAT_DOS,
  CRITICAL_ERROR,
  COUNT,
};

inline constexpr uint16_t SCRATCH_NAME_BYTES = 256;
inline constexpr uint16_t SCRATCH_DATA_BYTES = 512;
inline constexpr uint16_t HOOK_SLOT_BYTES = 8;
// Offsets inside the area.
inline constexpr uint16_t HOOKS_OFFSET = SCRATCH_NAME_BYTES + SCRATCH_DATA_BYTES;
inline constexpr uint16_t DEVICE_STATE_OFFSET =
    HOOKS_OFFSET + uint16_t(DeviceHook::COUNT) * HOOK_SLOT_BYTES;
// The whole area, which the program lends inside its data segment.
inline constexpr uint16_t DEVICE_AREA_BYTES =
    uint16_t((DEVICE_STATE_OFFSET + sizeof(DeviceState) + 15) / 16 * 16);

constexpr uint16_t HookOffset(DeviceHook hook) {
  return uint16_t(HOOKS_OFFSET + uint16_t(hook) * HOOK_SLOT_BYTES);
}

}  // namespace devices
