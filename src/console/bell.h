#pragma once

#include <functional>
#include <string_view>
#include <utility>

namespace console {

// The PC speaker as the terminal bell: one BEL each time the speaker turns on.
class Bell {
 public:
  using Sink = std::function<void(std::string_view)>;
  explicit Bell(Sink sink) : sink_(std::move(sink)) {}

  // Fed with every change of the speaker (port 61h gate and data bits both on).
  void speaker(bool on);

 private:
  Sink sink_;
  bool on_ = false;
};

}  // namespace console
