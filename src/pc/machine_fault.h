#pragma once
// A fault of the emulated machine itself (a vector pointing nowhere, an access
// past the end of memory). It stops the machine with a clear message.

#include <stdexcept>
#include <string>

namespace pc {

class MachineFault : public std::runtime_error {
 public:
  explicit MachineFault(const std::string& what) : std::runtime_error("machine fault: " + what) {}
};

}  // namespace pc
