#pragma once
// The file services' own critical-error handler: installed into vector 24h
// around each DOS call, it records the device error code and fails the call,
// so DOS never asks the user "Abort, Retry, Fail". The handler sits in its slot
// of the program's device area and records into the area (TrapState).

#include <cstdint>

#include "devices/device_context.h"

namespace devices {

class CriticalErrorTrap {
 public:
  explicit CriticalErrorTrap(DeviceContext& context) : context_(context) {}
  CriticalErrorTrap(const CriticalErrorTrap&) = delete;
  CriticalErrorTrap& operator=(const CriticalErrorTrap&) = delete;

  // Runs DOS call `regs` (int 21h) with the trap in vector 24h and returns
  // the DeviceStatus: the recorded device code (a write-protect error, code 0,
  // as STATUS_WRITE_PROTECTED), else 256 + DOS's error code when carry is set,
  // else 0.
  int16_t call(pc::Regs& regs);

 private:
  DeviceContext& context_;
};

}  // namespace devices
