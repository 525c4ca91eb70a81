#include "engine/list_views.h"

// First version: the list views do not open yet.

namespace engine {

KeyResult HistoryViewKey(Calculator&) {
  return KeyResult::DONE;
}
KeyResult TableListKey(Calculator&) {
  return KeyResult::DONE;
}
bool ListViewOperator(Calculator&, int16_t, KeyResult&) {
  return false;
}
void ScrollTableList(Calculator&, int16_t) {}

}  // namespace engine
