/*
 * Carries out the slow path of VideoAccess: a single byte or word access placed at the start of a
 * horizontal retrace. RetraceBegin and RetraceDone must be paired, as the first leaves interrupts
 * off and the second restores them.
 */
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
  // Lets a retrace already under way run out, since too little of it may remain.
  for (int i = 0; i < RETRACE_READ_LIMIT && (ports.in(port)&1); ++i) {
  }
  wasEnabled = machine.interruptsEnabled();
  // Disabled before the second wait, so that no interrupt handler can use up the retrace between
  // its detection and the access.
  machine.cli();
  for (int i = 0; i < RETRACE_READ_LIMIT && !(ports.in(port)&1); ++i) {
  }
}

void RetraceDone(pc::Machine& machine, bool wasEnabled) {
  if (wasEnabled) machine.sti();
}

// `body` must return a value to be stored, which is why the write lambdas end in 0.
template <typename Access>
auto VideoAccess::waiting(Access&& body) {
  bool wasEnabled = false;
  RetraceBegin(machine_, wasEnabled);
  auto result = body();
  RetraceDone(machine_, wasEnabled);
  return result;
}

uint8_t VideoAccess::readByteWaiting(uint16_t offset) {
  return waiting([&] { return mem().read8(at(offset)); });
}

void VideoAccess::writeByteWaiting(uint16_t offset, uint8_t value) {
  waiting([&] { return (mem().write8(at(offset), value), 0); });
}

uint16_t VideoAccess::readWordWaiting(uint16_t offset) {
  return waiting([&] { return mem().read16(at(offset)); });
}

void VideoAccess::writeWordWaiting(uint16_t offset, uint16_t value) {
  waiting([&] { return (mem().write16(at(offset), value), 0); });
}

}  // namespace devices
