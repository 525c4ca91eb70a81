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
  // True when input waits that the program must first make room for (take the
  // key before it, look at the button it pressed): the machine then keeps its
  // ticks coming rather than sleep until the next host event.
  virtual bool holdsInput() const = 0;
};

}  // namespace pc
