#pragma once
// How a command ends: through the common end of the key handler (operator
// symbol, LastKeyCode, FunctionCode 0), or at once with nothing more changed.
// RESULT is the common end of a key that leaves a completed result on the
// display (=, a function, a conversion, Rcl): a digit next starts a new entry.

namespace engine {

enum class KeyResult { COMMON_END, DONE, RESULT };

}  // namespace engine
