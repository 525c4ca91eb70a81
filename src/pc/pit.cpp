/*
 * Turns port writes into divisors for the three channels and tells a listener about the speaker. A
 * control byte sets how many bytes the next counter writes take; writeCounter assembles them, and
 * both a new channel 2 divisor and a write to port 61h end in notify, which drops repeats.
 */
#include "pc/pit.h"

namespace pc {

void Pit::attach(PortBus& ports) {
  for (int channel = 0; channel < 3; ++channel) {
    ports.map(
        uint16_t(0x40 + channel), [this, channel] { return readCounter(channel); },
        [this, channel](uint8_t v) { writeCounter(channel, v); });
  }
  ports.map(0x43, nullptr, [this](uint8_t v) { control(v); });
  ports.map(
      SPEAKER_PORT, [this] { return port61_; }, [this](uint8_t v) { writePort61(v); });
}

uint64_t Pit::tickPeriodNs() const {
  return uint64_t(channels_[0].divisor) * 1000000000ull / PIT_HZ;
}

void Pit::control(uint8_t value) {
  const int channel = value >> 6;
  if (channel == 3) return;  // read-back command: not used
  const uint8_t access = (value >> 4) & 3;
  if (access == 0) return;  // counter latch: reads give the divisor
  Channel& c = channels_[channel];
  c.access = access;
  c.mode = (value >> 1) & 7;
  // Restarts the byte pair, so in low-then-high access the next write is taken as the low byte
  // even if an earlier pair was left half written.
  c.highNext = access == 2;
}

void Pit::writeCounter(int channel, uint8_t value) {
  Channel& c = channels_[channel];
  // Zero stands for 65536, which is why divisors are 32 bits wide; on channel 0 that gives a tick
  // of 54,925,401 ns. It also keeps the division in notify from dividing by zero.
  auto load = [&c](uint16_t v) { c.divisor = v == 0 ? 65536u : v; };
  switch (c.access) {
    case 1:
      load(value);
      break;
    case 2:
      load(uint16_t(value << 8));
      break;
    default:
      // The old divisor stays in force until the high byte arrives: 34h followed by 12h loads
      // 1234h in one step.
      if (!c.highNext) {
        c.latch = value;
        c.highNext = true;
        return;
      }
      c.highNext = false;
      load(uint16_t(c.latch | (value << 8)));
  }
  if (channel == 2) notify();
}

uint8_t Pit::readCounter(int channel) {
  const Channel& c = channels_[channel];
  return uint8_t(c.divisor & 0xFF);
}

void Pit::writePort61(uint8_t value) {
  port61_ = value;
  notify();
}

void Pit::notify() {
  const bool on = speakerOn();
  const uint32_t divisor = channels_[2].divisor;
  // A divisor change while the speaker is off is not reported; turning it on later reports the
  // current one. A divisor of 1193 is reported as 1000 Hz.
  if (on == lastSpeakerOn_ && (!on || divisor == lastDivisor_)) return;
  lastSpeakerOn_ = on;
  lastDivisor_ = divisor;
  if (listener_) listener_(on, PIT_HZ / channels_[2].divisor);
}

}  // namespace pc
