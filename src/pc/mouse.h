#pragma once
// The mouse driver: interrupt 33h.

namespace pc {

class Machine;

class MouseDriver {
 public:
  explicit MouseDriver(Machine& machine);
  ~MouseDriver();

 private:
  Machine& machine_;
};

}  // namespace pc
