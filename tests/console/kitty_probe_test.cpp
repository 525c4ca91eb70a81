#include "console/kitty_probe.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(KittyProbe, AnswersInAnyChunkingAndKeysAroundThem) {
  struct Case {
    std::vector<std::string_view> chunks;
    KittyProbe::Result result;
    std::string leftover;
  };
  const Case cases[] = {
      {{"\x1b[?1u\x1b[?62;c"}, KittyProbe::Result::KITTY, ""},
      {{"\x1b[?", "0", "u\x1b", "[?6", "2c"}, KittyProbe::Result::KITTY, ""},
      {{"\x1b[?62;22c"}, KittyProbe::Result::NO_KITTY, ""},
      {{"ab\x1b[A\x1b[?62c", "z"}, KittyProbe::Result::NO_KITTY, "ab\x1b[Az"},
      {{"\x1b[?1u"}, KittyProbe::Result::WAITING, ""},
      // A typed Esc right in front of an answer stays a key and the answer still counts.
      {{"\x1b", "\x1b[?1u\x1b[?62c"}, KittyProbe::Result::KITTY, "\x1b"},
      {{"\x1b\x1b[?62c"}, KittyProbe::Result::NO_KITTY, "\x1b"},
      // When the wait runs out, unfinished bytes are handed on, not lost.
      {{"a\x1b"}, KittyProbe::Result::WAITING, "a\x1b"},
      {{"\x1b[?6"}, KittyProbe::Result::WAITING, "\x1b[?6"},
  };
  for (const Case& c : cases) {
    KittyProbe probe;
    for (std::string_view chunk : c.chunks) probe.feed(chunk);
    EXPECT_EQ(probe.result(), c.result);
    EXPECT_EQ(probe.leftover(), c.leftover);
  }
}

}  // namespace
}  // namespace console
