#pragma once
// The history view (key 46) and the table list (key 49).

#include <cstdint>

#include "engine/calculator.h"
#include "engine/key_result.h"

namespace engine {

KeyResult HistoryViewKey(Calculator& c);
KeyResult TableListKey(Calculator& c);
// An operator or = key while a list view is open. False: no view took it.
// A view that took it sets `result` to how the key ends.
bool ListViewOperator(Calculator& c, int16_t key, KeyResult& result);
// Moves the table list bar: -1 draws the list, 30 up, 35 down.
void ScrollTableList(Calculator& c, int16_t key);

}  // namespace engine
