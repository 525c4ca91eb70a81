#pragma once
// The engine's context: the state one key works on, the device services the
// window fields draw through, and the step logger.

#include "devices/device_services.h"
#include "engine/calc_state.h"
#include "engine/step_logger.h"

namespace engine {

struct Calculator {
  CalcState& s;
  devices::DeviceServices& devices;
  StepLogger& logger;

  // Hands the current display line and TapeOperator to the logger.
  void LogStep() { logger.LogStep(s, s.TapeOperator); }
};

}  // namespace engine
