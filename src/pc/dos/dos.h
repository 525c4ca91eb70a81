#pragma once
// DOS: interrupt 21h and its neighbours 20h, 23h, 24h, 28h.

namespace pc {

class Machine;

class Dos {
 public:
  explicit Dos(Machine& machine);
  ~Dos();

 private:
  Machine& machine_;
};

}  // namespace pc
