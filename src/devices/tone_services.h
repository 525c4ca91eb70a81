#pragma once
// The two-tone beep on timer channel 2, the tick delay and typing characters
// into the BIOS keyboard buffer.

#include <cstdint>
#include <string_view>

#include "devices/device_context.h"

namespace devices {

inline constexpr uint16_t HIGH_TONE_DIVISOR = 0x0533;  // about 896 Hz
inline constexpr uint16_t LOW_TONE_DIVISOR = 0x0633;   // about 752 Hz
inline constexpr int16_t HIGH_TONE_TICKS = 7;
inline constexpr int16_t LOW_TONE_TICKS = 5;

class ToneServices {
 public:
  explicit ToneServices(DeviceContext& context) : context_(context) {}

  void Beep();
  // Returns after the BIOS tick count has changed n times.
  void WaitTicks(int16_t n);
  // Appends characters (scan code 0) to the BIOS keyboard buffer; a character
  // that finds no free slot is dropped, a waiting key is never overwritten.
  void StuffKeys(std::string_view text);

 private:
  void setTone(uint16_t divisor);
  DeviceContext& context_;
};

}  // namespace devices
