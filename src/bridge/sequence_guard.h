#pragma once
// Guards libvterm (0.1) against the control sequences it cannot survive. It
// passes every byte on unchanged and in order, but holds a control sequence
// (CSI) until its final byte, reading escapes as libvterm reads them, and then
// drops it whole when it is
// - a REP (CSI n b, repeat the last character) while the screen says nothing can
//   be repeated: libvterm repeats by stepping the last character's width, so with
//   nothing printed yet, or a zero-width character printed last, it loops for
//   ever (a terminal with nothing to repeat does nothing);
// - one with more arguments than libvterm keeps (16), which it writes past the
//   end of its argument array;
// - longer than any real one (1 KiB).
// A DEC mode set or reset of several modes at once (CSI ? 1000;1006 h) goes on
// as one sequence a mode: libvterm acts on the first mode alone.
// A sequence cut by the end of a chunk waits for the next one.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace bridge {

class SequenceGuard {
 public:
  using Pass = std::function<void(std::string_view)>;
  using Repeatable = std::function<bool()>;

  // `pass` gets the bytes to give libvterm; `repeatable` is asked, after
  // everything before a REP has been passed, whether it may go too.
  void feed(std::string_view bytes, const Pass& pass, const Repeatable& repeatable);

 private:
  enum class State : uint8_t { GROUND, ESCAPE, SEQUENCE, DROPPED };
  State state_ = State::GROUND;
  std::string held_;    // the sequence so far, from its ESC
  int separators_ = 0;  // argument separators in it (';' and ':')
};

}  // namespace bridge
