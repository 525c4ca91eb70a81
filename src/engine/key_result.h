#pragma once
// How a command ends: through the common end of the key handler (operator
// symbol, LastKeyCode, FunctionCode 0), or at once with nothing more changed.

namespace engine {

enum class KeyResult { COMMON_END, DONE };

}  // namespace engine
