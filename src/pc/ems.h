#pragma once
// The expanded memory manager: interrupt 67h and the device EMMXXXX0.

namespace pc {

class Machine;

class Ems {
 public:
  explicit Ems(Machine& machine);
  ~Ems();

 private:
  Machine& machine_;
};

}  // namespace pc
