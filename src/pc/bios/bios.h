#pragma once
// The ROM BIOS: data area, video (10h), equipment (11h), memory size (12h),
// disk (13h), keyboard (09h, 16h), printer (17h), timer tick (08h, 1Ch).

namespace pc {

class Machine;

class Bios {
 public:
  explicit Bios(Machine& machine);
  ~Bios();

 private:
  Machine& machine_;
};

}  // namespace pc
