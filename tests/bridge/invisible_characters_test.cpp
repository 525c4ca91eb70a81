// The characters of no width that libvterm joins to the one before them, as
// libvterm itself answers, and their removal, with the C1 controls written in
// UTF-8, from a program's text.
#include "bridge/invisible_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace bridge {
namespace {

TEST(InvisibleCharacters, AnswersAsLibvtermJoins) {
  InvisibleCharacters marks;
  struct Case {
    char32_t codepoint;
    bool joins;
  };
  const Case cases[] = {
      {U'a', false},   {0xE9, false},     // letters
      {0x301, true},   {0x36F, true},     // combining accents
      {0x200B, true},  {0xFEFF, true},    // zero-width space and no-break space
      {0x501, false},  {0x4E00, false},   // a letter remembered where U+0301 is; a wide one
      {0xFFFD, false}, {0xE0100, true},   // the replacement character; a variation selector
      {0x301, true},   {0x1F600, false},  // asked again, after a letter took its place
  };
  for (const Case& c : cases)
    EXPECT_EQ(marks.joins(c.codepoint), c.joins) << std::hex << uint32_t(c.codepoint);
}

TEST(InvisibleCharacters, DropsTheMarksAndTheC1ControlsOnly) {
  InvisibleCharacters marks;
  std::string text =
      "e\xcc\x81"
      "a\xe2\x80\x8b\xc3\xa9\xf3\xa0\x84\x80"
      "\xe4\xb8\x80x\xef\xbf\xbd\xcc\x81\xcc\x82";
  std::vector<JoiningCharacter> joining;
  marks.drop(text, &joining);
  EXPECT_EQ(text, "ea\xc3\xa9\xe4\xb8\x80x\xef\xbf\xbd");
  // Each where it was in what is left: after e, after a, after é, at the end.
  const std::vector<std::pair<size_t, char32_t>> expected = {
      {1, 0x301}, {2, 0x200B}, {4, 0xE0100}, {11, 0x301}, {11, 0x302}};
  ASSERT_EQ(joining.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(joining[i].at, expected[i].first) << i;
    EXPECT_EQ(joining[i].codepoint, expected[i].second) << i;
  }
  std::string controls = "a\xc2\x80\xc2\x94\xc2\x9f\xc2\xa0z";  // C1, then a no-break space
  joining.clear();
  marks.drop(controls, &joining);
  EXPECT_EQ(controls, "a\xc2\xa0z");
  EXPECT_TRUE(joining.empty());
  std::string plain = "plain text";
  marks.drop(plain);
  EXPECT_EQ(plain, "plain text");
}

}  // namespace
}  // namespace bridge
