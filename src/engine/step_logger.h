#pragma once
// What the key handler needs of the step log and the history: the logger
// reads the display line back from the screen and records it with the
// operator; the history scroller moves the open history view.

#include "engine/calc_state.h"

namespace engine {

class StepLogger {
 public:
  virtual ~StepLogger() = default;
  // Records the 25 characters now on the display line (row 3, column 12)
  // with `tapeOperator` as the next tape line, and leaves `tapeOperator` in
  // its logged form: "<" + symbol + ">", or three blanks when it was empty.
  virtual void LogStep(CalcState& s, ShortText& tapeOperator) = 0;
  // Moves the history view one line back (s.KeyCode 30) or forward (any
  // other code) and redraws history rows 6 and 7.
  virtual void ScrollHistory(CalcState& s) = 0;
  // Closes the log file; called when file logging is refused.
  virtual void CloseLogFile(CalcState& s) = 0;
};

}  // namespace engine
