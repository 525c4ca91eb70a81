#pragma once
// The key repeat generated from the timer tick: three interrupt routines
// (09h keyboard, 1Ch tick, 21h DOS) that share one state record.

#include <cstdint>

#include "devices/device_context.h"

namespace devices {

class ScreenServices;

inline constexpr uint8_t FIRST_REPEAT_DELAY = 5;

struct KeyRepeatState {
  uint16_t RepeatKey = 0;
  bool RepeatArmed = false;
  bool InKeyboardInterrupt = false;
  bool AltEntryPending = false;
  uint8_t FirstDelay = 0;
  uint8_t RepeatGap = 0;
  uint8_t GapReload = 0;
  uint16_t KeysPerRepeat = 1;
  int16_t IndicatorRow = 1, IndicatorCol = 1, IndicatorAttr = 0;
  uint8_t ShownToggles = 0xFF;
  pc::Far saved1C{}, saved09{}, saved21{};
};

class KeyRepeat {
 public:
  KeyRepeat(DeviceContext& context, ScreenServices& screen);
  // Puts the vectors back; the routines capture this object.
  ~KeyRepeat();
  KeyRepeat(const KeyRepeat&) = delete;
  KeyRepeat& operator=(const KeyRepeat&) = delete;

  void Install(int16_t rate, int16_t row, int16_t col, int16_t attr);
  void Remove();
  bool installed() const { return !state_.saved1C.isNull(); }
  const KeyRepeatState& state() const { return state_; }

 private:
  void keyboardInterrupt(pc::Regs& regs);
  void tickInterrupt(pc::Regs& regs);
  // The tick routine's catch-up rule: what skipped ticks would have counted down.
  uint64_t ticksUntilDue() const;
  void catchUpTicks(uint64_t count);
  void dosInterrupt(pc::Regs& regs);
  void drawIndicators();

  DeviceContext& context_;
  ScreenServices& screen_;
  KeyRepeatState state_;
  pc::Far at09_{}, at1C_{}, at21_{};
};

}  // namespace devices
