#pragma once
// Random keys and mouse reports as a user's terminal sends them: digits and
// operators, hexadecimal letters, cursor and function keys with and without
// modifiers, Alt and Ctrl combinations, keypad clicks and clicks anywhere, moves,
// wheel turns, and a few sequences no terminal should send. Never a lone Esc and
// never a click on a key that leaves; the soak leaves on purpose. Space and
// Ctrl+Space choose the highlighted key, which may be one that leaves, unless
// choosing is turned off.
#include <cstdint>
#include <random>
#include <string>

#include "soak/vterm_screen.h"
#include "soak/window_layout.h"

namespace soak {

class RandomInput {
 public:
  RandomInput(uint64_t seed, VtermScreen& terminal) : rng_(seed), terminal_(terminal) {}

  std::mt19937_64& rng() { return rng_; }
  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  // The bytes of `count` random inputs; the screen's cell (1, 1) is drawn at the
  // terminal's 0-based (originRow, originCol).
  std::string burst(int count, int originRow, int originCol);
  // Off: a digit stands for Space and Ctrl+Space, so no key of a burst leaves the
  // window (and none left at the prompt is the hot key).
  void setChoosing(bool on) { choosing_ = on; }

 private:
  std::string one(int originRow, int originCol);
  VTermModifier someModifier();

  std::mt19937_64 rng_;
  VtermScreen& terminal_;
  bool choosing_ = true;
};

}  // namespace soak
