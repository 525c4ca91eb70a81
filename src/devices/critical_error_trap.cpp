#include "devices/critical_error_trap.h"

#include "devices/device_status.h"

#include <utility>

namespace devices {
namespace {

constexpr uint8_t CRITICAL_ERROR_VECTOR = 0x24;
constexpr uint8_t DOS_INTERRUPT = 0x21;
constexpr uint8_t FAIL_THE_CALL = 3;
constexpr uint8_t WRITE_PROTECT_CODE = 0;  // the device code of a write-protected disk

}  // namespace

int16_t CriticalErrorTrap::call(pc::Regs& regs) {
  pc::Machine& m = context_.machine;
  // Placed anew for each call: while the image was parked, the memory under it
  // belonged to other programs, and DOS released what was there.
  const pc::Far handler = m.installNative(
      context_.hookSlot(DeviceHook::CRITICAL_ERROR),
      [&m, segment = context_.dataSegment, offset = context_.areaOffset](pc::Regs& r) {
        TrapState& trap = DeviceContext{m, segment, offset}.state().trap;
        trap.Trapped = 1;
        trap.DeviceCode = uint8_t(r.di);
        r.setAl(FAIL_THE_CALL);
      });
  context_.state().trap = TrapState{};
  const pc::Far saved = m.vector(CRITICAL_ERROR_VECTOR);
  m.setVector(CRITICAL_ERROR_VECTOR, handler);
  m.int86(DOS_INTERRUPT, regs);
  m.setVector(CRITICAL_ERROR_VECTOR, saved);
  const TrapState caught = std::exchange(context_.state().trap, TrapState{});
  if (caught.Trapped) {
    // Device code 0 is a real error too (write protect); it keeps its cause as
    // DOS's own write-protect error rather than the bare "failed on int 24h".
    return caught.DeviceCode == WRITE_PROTECT_CODE ? STATUS_WRITE_PROTECTED
                                                   : int16_t(caught.DeviceCode);
  }
  return regs.carry() ? int16_t(STATUS_DOS_BASE + regs.ax) : STATUS_OK;
}

}  // namespace devices
