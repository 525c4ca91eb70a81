#pragma once
// What the host asks of every TALLYPOP it starts, beyond the command tail: the
// window without its pauses.

namespace lifecycle {

struct ProgramSettings {
  // The window opens and closes at once: the same stages are drawn, without
  // the pauses between them, so the pictures at the end are the same.
  bool quickWindow = false;
};

}  // namespace lifecycle
