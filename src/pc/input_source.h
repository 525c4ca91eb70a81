#pragma once
// A host input device (keyboard controller, mouse) that the machine pumps at
// delivery points and asks before it lets virtual time stand still.

namespace pc {

class InputSource {
 public:
  virtual ~InputSource() = default;
  // True when deliver() would hand the machine something now.
  virtual bool canDeliver() const = 0;
  // Hands over the next piece of input (latches a scan code, moves the mouse).
  virtual void deliver() = 0;
};

}  // namespace pc
