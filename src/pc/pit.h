#pragma once
// The 8253/8254 interval timer (ports 40h-43h) and the speaker gate at port 61h.
// Channel 0 paces IRQ 0; channel 2, gated by port 61h bits 0 and 1, drives the
// speaker. Only what the machine's software uses is modelled: divisors written
// low byte then high byte, the speaker's on/off state and its frequency.

#include <cstdint>
#include <functional>

#include "pc/port_bus.h"

namespace pc {

inline constexpr uint32_t PIT_HZ = 1193182;
inline constexpr uint8_t SPEAKER_PORT = 0x61;

class Pit {
 public:
  // Called whenever the speaker turns on or off, and when its frequency changes
  // while it sounds (frequency in Hz when on).
  using SpeakerListener = std::function<void(bool on, uint32_t frequencyHz)>;

  void attach(PortBus& ports);
  void setSpeakerListener(SpeakerListener listener) { listener_ = std::move(listener); }

  uint32_t divisor(int channel) const { return channels_[channel].divisor; }
  // Length of one channel 0 period (one IRQ 0 tick) in nanoseconds.
  uint64_t tickPeriodNs() const;
  bool speakerOn() const { return (port61_ & 3) == 3; }
  uint8_t port61() const { return port61_; }

 private:
  struct Channel {
    uint32_t divisor = 65536;
    uint16_t latch = 0;
    bool highNext = false;  // low byte/high byte access flip-flop
    uint8_t access = 3;     // 1 low only, 2 high only, 3 low then high
    uint8_t mode = 3;
  };
  void control(uint8_t value);
  void writeCounter(int channel, uint8_t value);
  uint8_t readCounter(int channel);
  void writePort61(uint8_t value);
  void notify();

  Channel channels_[3];
  uint8_t port61_ = 0;
  bool lastSpeakerOn_ = false;
  uint32_t lastDivisor_ = 0;
  SpeakerListener listener_;
};

}  // namespace pc
