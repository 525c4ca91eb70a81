#include "console/job_keys.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "console/input_decoder.h"

namespace console {
namespace {

constexpr uint8_t CTRL = 0x1D, ALT = 0x38, C = 0x2E, Z = 0x2C, X = 0x2D, BRK = 0x80, E0 = 0xE0;

// The events a terminal's keys become, and what the watch names for each of them.
struct Case {
  const char* what;
  std::vector<InputEvent> events;
  std::vector<JobKey> found;
};

TEST(JobKeyWatch, NamesCtrlCAndCtrlZHoweverTheTerminalSentThem) {
  using enum JobKey;
  const InputEvent ctrlC = InputEvent::keys({CTRL, C, C | BRK, CTRL | BRK});
  const InputEvent ctrlZ = InputEvent::keys({CTRL, Z, Z | BRK, CTRL | BRK});
  const InputEvent c = InputEvent::keys({C, C | BRK});
  const Case cases[] = {
      {"one event each (no kitty protocol)", {ctrlC, ctrlZ}, {INTERRUPT, SUSPEND}},
      // After Ctrl+Z in one event the Ctrl is known to be up again: a plain c is a c.
      {"a plain letter after Ctrl+Z", {ctrlZ, c}, {SUSPEND, NONE}},
      {"the kitty protocol: each key on its own",
       {InputEvent::keys({CTRL}), InputEvent::keys({C}), InputEvent::keys({C | BRK}),
        InputEvent::keys({Z}), InputEvent::keys({CTRL | BRK}), c},
       {NONE, INTERRUPT, NONE, SUSPEND, NONE, NONE}},
      {"the right Ctrl", {InputEvent::keys({E0, CTRL}), InputEvent::keys({C})}, {NONE, INTERRUPT}},
      {"Ctrl and Alt: another key (AltGr on some layouts)",
       {InputEvent::keys({CTRL, ALT, C, C | BRK, ALT | BRK, CTRL | BRK}), ctrlC},
       {NONE, INTERRUPT}},
      {"the right Alt", {InputEvent::keys({E0, ALT, CTRL, Z})}, {NONE}},
      {"other Ctrl keys", {InputEvent::keys({CTRL, X, X | BRK, CTRL | BRK})}, {NONE}},
      {"the releases alone", {InputEvent::keys({C | BRK, Z | BRK})}, {NONE}},
      {"Ctrl released before the letter", {InputEvent::keys({CTRL, CTRL | BRK, C})}, {NONE}},
      {"a mouse report", {InputEvent::mouseReport({})}, {NONE}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    JobKeyWatch watch;
    std::vector<JobKey> found;
    for (const InputEvent& event : k.events) found.push_back(watch.watch(event));
    EXPECT_EQ(found, k.found);
  }
}

// The bytes terminals send, through the real decoder: the control characters without
// the kitty protocol; with it, Ctrl's own report, then the letter's.
TEST(JobKeyWatch, FindsTheKeysInWhatTheDecoderMakesOfTerminalBytes) {
  using enum JobKey;
  struct Bytes {
    const char* what;
    bool kitty;
    std::string bytes;
    std::vector<JobKey> found;
  };
  const Bytes cases[] = {
      {"legacy", false, std::string("\x03") + "c" + "\x1a", {INTERRUPT, NONE, SUSPEND}},
      {"kitty, Ctrl on its own",
       true,
       "\x1b[57442u\x1b[99;5u\x1b[99;5:3u\x1b[57442;5:3u\x1b[99u",
       {NONE, INTERRUPT, NONE, NONE, NONE}},
  };
  for (const Bytes& c : cases) {
    SCOPED_TRACE(c.what);
    InputDecoder decoder;
    decoder.setKittyActive(c.kitty);
    std::vector<InputEvent> events;
    decoder.feed(c.bytes, events);
    JobKeyWatch watch;
    std::vector<JobKey> found;
    for (const InputEvent& event : events) found.push_back(watch.watch(event));
    EXPECT_EQ(found, c.found);
  }
}

}  // namespace
}  // namespace console
