/*
 * Derives the equipment word from the configuration, stores it with the memory size in the data
 * area, and answers interrupts 11h and 12h from there.
 */
#include "pc/bios/equipment.h"

#include "pc/machine.h"

namespace pc {

uint16_t EquipmentWord(const MachineConfig& config) {
  uint16_t word =
      config.adapter == Adapter::MDA ? equipment::VIDEO_MONO : equipment::VIDEO_COLOUR_80;
  if (config.mouse) word |= equipment::POINTING_DEVICE;
  if (!config.lpt1.empty()) word |= equipment::ONE_PRINTER;
  return word;
}

void InstallEquipment(Machine& machine, BiosDataArea& bda) {
  bda.setWord(bda::EQUIPMENT, EquipmentWord(machine.config()));
  bda.setWord(bda::MEMORY_KIB, machine.config().conventionalKiB);
  // Reads the word at each call, so a program's change to it is reported.
  machine.setVector(0x11, machine.romRoutine([&bda](Regs& r) { r.ax = bda.word(bda::EQUIPMENT); }));
  machine.setVector(0x12,
                    machine.romRoutine([&bda](Regs& r) { r.ax = bda.word(bda::MEMORY_KIB); }));
}

}  // namespace pc
