/*
 * Checks two small console decisions: when the speaker's state sends a BEL byte to the output, and
 * which colour mode follows from a terminal's name and its colour hint.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/bell.h"
#include "console/color_mode.h"

namespace console {
namespace {

TEST(Bell, OneBelEachTimeTheSpeakerTurnsOn) {
  std::string out;
  Bell bell([&out](std::string_view bytes) { out += bytes; });
  // Only a change from off to on rings: the first and the fifth call do, while repeating true adds
  // nothing.
  for (bool on : {true, true, false, false, true, false}) bell.speaker(on);
  EXPECT_EQ(out, "\a\a");
}

TEST(ColorMode, FromTermAndColorTerm) {
  struct Case {
    const char* term;
    const char* colorTerm;
    ColorMode mode;
  };
  // A null pointer stands for an unset variable. The hint can raise a plain 256-colour name to
  // true colour, but it cannot lift "dumb", and "xterm-mono" gets no colour despite its xterm
  // prefix.
  const Case cases[] = {
      {"xterm-256color", "truecolor", ColorMode::TRUECOLOR},
      {"xterm-kitty", "24bit", ColorMode::TRUECOLOR},
      {"xterm-direct", nullptr, ColorMode::TRUECOLOR},
      {"tmux-256color", nullptr, ColorMode::COLOR256},
      {"screen-256color", "", ColorMode::COLOR256},
      {"xterm", nullptr, ColorMode::ANSI16},
      {"linux", nullptr, ColorMode::ANSI16},
      {"dumb", "truecolor", ColorMode::NONE},
      {nullptr, nullptr, ColorMode::NONE},
      {"", nullptr, ColorMode::NONE},
      {"vt100", nullptr, ColorMode::NONE},
      {"xterm-mono", nullptr, ColorMode::NONE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DetectColorMode(c.term, c.colorTerm), c.mode) << (c.term ? c.term : "(unset)");
}

}  // namespace
}  // namespace console
