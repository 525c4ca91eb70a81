/*
 * Remembers the last state, so repeated "on" reports ring once.
 */
#include "console/bell.h"

namespace console {

void Bell::speaker(bool on) {
  if (on && !on_) sink_("\a");
  on_ = on;
}

}  // namespace console
