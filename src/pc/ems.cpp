#include "pc/ems.h"

#include "pc/machine.h"

namespace pc {

Ems::Ems(Machine& machine) : machine_(machine) {
  (void)machine_;
}
Ems::~Ems() = default;

}  // namespace pc
