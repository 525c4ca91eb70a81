// SGR 8 and 28 read from the sequence itself, colour arguments skipped.
#include "bridge/sgr_conceal.h"

#include <gtest/gtest.h>

namespace bridge {
namespace {

TEST(SgrConceal, FollowsConcealAndRevealAndSkipsColourArguments) {
  struct Case {
    std::string_view sequence;
    bool before, after;
  };
  const Case cases[] = {
      {"\033[8m", false, true},
      {"\033[28m", true, false},
      {"\033[1;8;4m", false, true},
      {"\033[0;8m", false, true},
      {"\033[8;0m", false, false},
      {"\033[m", true, false},         // no argument: a reset
      {"\033[;31m", true, false},      // an empty first argument: a reset
      {"\033[31m", true, true},        // nothing about it
      {"\033[38;5;8m", false, false},  // colour 8, not conceal
      {"\033[48;5;28m", true, true},
      {"\033[38;2;8;8;0m", false, false},
      {"\033[38;2;1;2;3;8m", false, true},  // conceal after a whole colour
      {"\033[38:5:8m", false, false},       // the colon form is one argument
      {"\033[58:2::8:8:8;8m", false, true},
      {"\033[38;5", false, false},  // no final byte
      {"\033[?8m", false, false},   // a private sequence
      {"\033[>4;8m", false, false},
      {"\033[8 m", false, false},  // an intermediate
      {"\033[8h", false, false},   // another final
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConcealedAfter(c.sequence, c.before), c.after)
        << testing::PrintToString(std::string(c.sequence)) << " after " << c.before;
}

}  // namespace
}  // namespace bridge
