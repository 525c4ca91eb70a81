/*
 * Builds the data area and the services over one machine's memory, then installs their interrupt
 * handlers and starting state once every member exists.
 */
#include "pc/bios/bios.h"

#include "pc/bios/equipment.h"
#include "pc/machine.h"

namespace pc {

Bios::Bios(Machine& machine)
    : bda_(machine.memory()),
      video_(machine, bda_),
      keyboard_(machine, bda_),
      timer_(machine, bda_),
      printer_(machine, bda_, machine.config().lpt1),
      disk_(machine, bda_) {
  InstallEquipment(machine, bda_);
  video_.install();
  keyboard_.install();
  timer_.install();
  printer_.install();
  disk_.install();
}

Bios::~Bios() = default;

}  // namespace pc
