#pragma once
// The step logger: every logged step becomes a tape line on rows 6 and 7, a
// line of the history ring and, while switched on, a line of the log file
// and of the printer. A failed write switches its output off, shows its
// message for about two seconds and is itself logged.

#include <cstdint>
#include <string_view>

#include "devices/device_services.h"
#include "engine/step_logger.h"
#include "lifecycle/tape_state.h"

namespace lifecycle {

// The log file in the current directory: the program name + ".FIL", closed by
// a character 0 as the file services expect.
inline constexpr std::string_view LOG_FILE_NAME{"TALLYPOP.FIL\0", 13};

inline constexpr int16_t LOG_MESSAGE_TICKS = 36;

class StepLog : public engine::StepLogger {
 public:
  // `tape` lives in the program image, with the rest of the program's state.
  StepLog(devices::DeviceServices& devices, TapeState& tape,
          std::string_view logFileName = LOG_FILE_NAME)
      : devices_(devices), logFileName_(logFileName), tape_(tape) {}

  void LogStep(engine::CalcState& s, engine::ShortText& tapeOperator) override;
  void ScrollHistory(engine::CalcState& s) override;
  void CloseLogFile(engine::CalcState& s) override;

  const TapeState& tape() const { return tape_; }

 private:
  // Each returns false when its output failed and was switched off.
  bool WriteToFile(engine::CalcState& s, std::string_view line);
  bool WriteToPrinter(engine::CalcState& s, std::string_view line);
  void ReportFailure(engine::CalcState& s, std::string_view message);

  devices::DeviceServices& devices_;
  std::string_view logFileName_;
  TapeState& tape_;
};

}  // namespace lifecycle
