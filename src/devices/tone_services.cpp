#include "devices/tone_services.h"

#include "devices/bios_data.h"

namespace devices {
namespace {

constexpr uint16_t PIT_CONTROL = 0x43;
constexpr uint16_t PIT_CHANNEL2 = 0x42;
constexpr uint16_t SPEAKER_PORT = 0x61;
constexpr uint8_t CHANNEL2_SQUARE_WAVE = 0xB6;
constexpr uint8_t SPEAKER_ON_BITS = 0x03;

constexpr pc::Far TICK_COUNT{0x0040, 0x006C};

}  // namespace

void ToneServices::setTone(uint16_t divisor) {
  auto& ports = context_.machine.ports();
  ports.out(PIT_CHANNEL2, uint8_t(divisor));
  ports.out(PIT_CHANNEL2, uint8_t(divisor >> 8));
}

void ToneServices::Beep() {
  auto& ports = context_.machine.ports();
  ports.out(PIT_CONTROL, CHANNEL2_SQUARE_WAVE);
  setTone(HIGH_TONE_DIVISOR);
  const uint8_t kept = ports.in(SPEAKER_PORT);
  ports.out(SPEAKER_PORT, kept | SPEAKER_ON_BITS);
  WaitTicks(HIGH_TONE_TICKS);
  setTone(LOW_TONE_DIVISOR);
  WaitTicks(LOW_TONE_TICKS);
  ports.out(SPEAKER_PORT, kept);
}

void ToneServices::WaitTicks(int16_t n) {
  pc::Machine& m = context_.machine;
  uint32_t reading = m.memory().read32(TICK_COUNT);
  for (int changes = 0; changes < n;) {
    const uint32_t previous = reading;
    reading = m.memory().read32(TICK_COUNT);
    if (reading != previous) {
      ++changes;
    } else {
      m.halt(pc::HaltReason::TIME);
    }
  }
}

void ToneServices::StuffKeys(std::string_view text) {
  pc::Memory& memory = context_.machine.memory();
  const uint8_t head = memory.read8(KEY_BUFFER_HEAD);
  uint16_t slot = memory.read8(KEY_BUFFER_TAIL);
  if (slot > KEY_BUFFER_LAST) slot = KEY_BUFFER_FIRST;
  for (char ch : text) {
    // The slot before the head stays free: filling it would make a full
    // buffer look empty and lose every waiting key.
    if (NextKeySlot(slot) == head) break;
    // Scan code 0, as an Alt + keypad entry leaves it: a stale scan code of
    // an extended-only key would make the BIOS's standard functions skip it.
    memory.write16(pc::Far{BIOS_DATA_SEGMENT, slot}, uint8_t(ch));
    slot = NextKeySlot(slot);
  }
  memory.write8(KEY_BUFFER_TAIL, uint8_t(slot));
}

}  // namespace devices
