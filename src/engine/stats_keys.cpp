#include "engine/stats_keys.h"

// First version: no statistics keys yet.

namespace engine {

KeyResult StatsKey(Calculator&, int16_t) {
  return KeyResult::DONE;
}
OperatorStep StatsBeforeOperator(Calculator&, int16_t) {
  return OperatorStep::CONTINUE;
}
void StatsStoreValue(Calculator&) {}
bool StatsDeleteValues(Calculator&) {
  return true;
}

}  // namespace engine
