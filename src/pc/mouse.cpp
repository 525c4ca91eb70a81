#include "pc/mouse.h"

#include "pc/machine.h"

namespace pc {

MouseDriver::MouseDriver(Machine& machine) : machine_(machine) {
  (void)machine_;
}
MouseDriver::~MouseDriver() = default;

}  // namespace pc
