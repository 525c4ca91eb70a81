#include "devices/critical_error_trap.h"

#include "devices/device_status.h"

namespace devices {
namespace {

constexpr uint8_t CRITICAL_ERROR_VECTOR = 0x24;
constexpr uint8_t DOS_INTERRUPT = 0x21;
constexpr uint8_t FAIL_THE_CALL = 3;
constexpr uint8_t WRITE_PROTECT_CODE = 0;  // the device code of a write-protected disk

}  // namespace

CriticalErrorTrap::CriticalErrorTrap(DeviceContext& context) : context_(context) {}

CriticalErrorTrap::~CriticalErrorTrap() {
  // The routine captures this object: it goes with it.
  if (!handler_.isNull()) context_.machine.releaseRomRoutine(handler_);
}

int16_t CriticalErrorTrap::call(pc::Regs& regs) {
  pc::Machine& m = context_.machine;
  if (handler_.isNull()) {
    handler_ = m.romRoutine([this](pc::Regs& r) {
      trapped_ = true;
      deviceCode_ = uint8_t(r.di);
      r.setAl(FAIL_THE_CALL);
    });
  }
  const pc::Far saved = m.vector(CRITICAL_ERROR_VECTOR);
  m.setVector(CRITICAL_ERROR_VECTOR, handler_);
  m.int86(DOS_INTERRUPT, regs);
  m.setVector(CRITICAL_ERROR_VECTOR, saved);
  if (trapped_) {
    // Device code 0 is a real error too (write protect); it keeps its cause as
    // DOS's own write-protect error rather than the bare "failed on int 24h".
    const int16_t code = deviceCode_ == WRITE_PROTECT_CODE ? STATUS_WRITE_PROTECTED : deviceCode_;
    trapped_ = false;
    deviceCode_ = 0;
    return code;
  }
  return regs.carry() ? int16_t(STATUS_DOS_BASE + regs.ax) : STATUS_OK;
}

}  // namespace devices
