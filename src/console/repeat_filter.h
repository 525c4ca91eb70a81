#pragma once
// Guards libvterm against REP (CSI n b, repeat the last character): libvterm
// repeats the last character by stepping its width, so with nothing printed
// yet, or with a zero-width character printed last, it loops for ever. The
// filter passes every byte on unchanged and in order, but holds a control
// sequence until its final byte, and drops one that ends in 'b' while the
// screen says nothing can be repeated (as a terminal with nothing to repeat
// does nothing). A sequence cut by the end of a chunk waits for the next one.

#include <functional>
#include <string>
#include <string_view>

namespace console {

class RepeatFilter {
 public:
  using Pass = std::function<void(std::string_view)>;
  using Repeatable = std::function<bool()>;

  // `pass` gets the bytes to give libvterm; `repeatable` is asked, after
  // everything before a REP has been passed, whether it may go too.
  void feed(std::string_view bytes, const Pass& pass, const Repeatable& repeatable);

 private:
  enum class State : uint8_t { GROUND, ESCAPE, SEQUENCE, OVERLONG };
  State state_ = State::GROUND;
  std::string held_;  // the sequence so far, from its ESC
};

}  // namespace console
