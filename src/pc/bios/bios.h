#pragma once
// The ROM BIOS: data area, video (10h), equipment (11h), memory size (12h),
// disk (13h), keyboard (09h, 16h), printer (17h), timer tick (08h, 1Ch).

#include <cstdint>

#include "pc/bios/bios_data_area.h"
#include "pc/bios/disk.h"
#include "pc/bios/keyboard.h"
#include "pc/bios/printer.h"
#include "pc/bios/timer_tick.h"
#include "pc/bios/video.h"

namespace pc {

class Machine;

class Bios {
 public:
  explicit Bios(Machine& machine);
  ~Bios();
  Bios(const Bios&) = delete;
  Bios& operator=(const Bios&) = delete;

  BiosDataArea& dataArea() { return bda_; }
  KeyboardBios& keyboard() { return keyboard_; }

  // Test switches: the printer's own state, and how many ticks each disk
  // call takes (0: none).
  void setPrinterState(PrinterState state) { printer_.setState(state); }
  void setDiskDelayTicks(uint32_t ticks) { disk_.setDelayTicks(ticks); }
  uint32_t diskCalls() const { return disk_.calls(); }

 private:
  BiosDataArea bda_;
  VideoBios video_;
  KeyboardBios keyboard_;
  TimerTick timer_;
  PrinterBios printer_;
  DiskBios disk_;
};

}  // namespace pc
