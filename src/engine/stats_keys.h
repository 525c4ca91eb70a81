#pragma once
// The statistics keys of Stats mode (n!, summation, edit mode, Perm, Comb,
// random generators, the four means) and what they do to the operator keys
// and to Clear.

#include <cstdint>

#include "engine/calculator.h"
#include "engine/key_result.h"

namespace engine {

// Keys 50 to 59; called only in Stats mode.
KeyResult StatsKey(Calculator& c, int16_t key);

// What an operator key does after the statistics hooks have run.
enum class OperatorStep {
  CONTINUE,    // go on with the normal steps of the operator key
  COMMON_END,  // end the key through the common end
  DONE,        // stop the key at once
};
// An operator or = key (20, 25, 30, 35, 40) in a real mode, before its
// normal steps: selected random generators, armed summation, Perm and Comb.
OperatorStep StatsBeforeOperator(Calculator& c, int16_t key);
// The = key in the add mode of the statistics array: store the value
// (after the normal steps 1 to 8 of the = key).
void StatsStoreValue(Calculator& c);
// The Clear key in the delete modes. False: the key does nothing.
bool StatsDeleteValues(Calculator& c);

}  // namespace engine
