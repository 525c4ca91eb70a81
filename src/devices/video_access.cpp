#include "devices/video_access.h"

namespace devices {
namespace {

constexpr pc::Far CRT_BASE_PORT{0x0040, 0x0063};
constexpr uint16_t STATUS_PORT_DELTA = 6;
// A real retrace always comes; the bound only keeps a missing status port
// (reading FFh forever) from hanging the machine.
constexpr int RETRACE_READ_LIMIT = 1 << 16;

}  // namespace

void RetraceBegin(pc::Machine& machine, bool& wasEnabled) {
  const uint16_t port = uint16_t(machine.memory().read16(CRT_BASE_PORT) + STATUS_PORT_DELTA);
  auto& ports = machine.ports();
  for (int i = 0; i < RETRACE_READ_LIMIT && (ports.in(port)&1); ++i) {
  }
  wasEnabled = machine.interruptsEnabled();
  machine.cli();
  for (int i = 0; i < RETRACE_READ_LIMIT && !(ports.in(port)&1); ++i) {
  }
}

void RetraceDone(pc::Machine& machine, bool wasEnabled) {
  if (wasEnabled) machine.sti();
}

template <typename Access>
auto VideoAccess::access(Access&& body) {
  if (!wait_) return body();
  bool wasEnabled = false;
  RetraceBegin(machine_, wasEnabled);
  auto result = body();
  RetraceDone(machine_, wasEnabled);
  return result;
}

uint8_t VideoAccess::readByte(uint16_t offset) {
  return access([&] { return machine_.memory().read8(pc::Far{segment_, offset}); });
}

void VideoAccess::writeByte(uint16_t offset, uint8_t value) {
  access([&] {
    machine_.memory().write8(pc::Far{segment_, offset}, value);
    return 0;
  });
}

uint16_t VideoAccess::readWord(uint16_t offset) {
  return access([&] { return machine_.memory().read16(pc::Far{segment_, offset}); });
}

void VideoAccess::writeWord(uint16_t offset, uint16_t value) {
  access([&] {
    machine_.memory().write16(pc::Far{segment_, offset}, value);
    return 0;
  });
}

}  // namespace devices
