#pragma once
// What the host asks of every TALLYPOP it starts, beyond the command tail: the
// window without its pauses, and the state a calculator that runs once brings
// from its last run and leaves for its next.

namespace lifecycle {

struct KeptState;

struct ProgramSettings {
  // The window opens and closes at once: the same stages are drawn, without
  // the pauses between them, so the pictures at the end are the same.
  bool quickWindow = false;
  // The calculator that runs once starts from this state and leaves its own in
  // it when it ends (null: it starts fresh and keeps nothing). Owned by the host.
  KeptState* kept = nullptr;
};

}  // namespace lifecycle
