#pragma once
// The characters a command may write that take no cell of their own, which the
// bridge drops before libvterm sees them:
// - those libvterm joins to the one before (combining marks and the other
//   characters of no width). Left in they would show differently depending on
//   how the pty's reads fall: libvterm joins one to its base when both come in
//   one read, but when a read begins with it after a character in the last
//   column, it starts a new line for it and shows it as a character of its own.
//   The screen joins them itself, from where they were dropped;
// - the C1 controls written in UTF-8 (U+0080 to U+009F), which libvterm takes
//   for text of width -1 that steps the cursor back, off the screen at column 0.
//
// libvterm does not export its table of the first kind, so each character is
// asked of a small terminal of its own, once, and the answers are remembered.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <vterm.h>

namespace bridge {

// A character that joins the one before, dropped from a text: `at` is where it
// was in what is left (the offset of the byte that followed it).
struct JoiningCharacter {
  size_t at = 0;
  char32_t codepoint = 0;
};

class InvisibleCharacters {
 public:
  InvisibleCharacters();
  ~InvisibleCharacters();
  InvisibleCharacters(const InvisibleCharacters&) = delete;
  InvisibleCharacters& operator=(const InvisibleCharacters&) = delete;

  // Removes both kinds from `text`, which is well-formed UTF-8 of whole
  // characters; the joining ones are appended to `joining`, if given, in order.
  void drop(std::string& text, std::vector<JoiningCharacter>* joining = nullptr);
  // Whether libvterm joins `codepoint` to the character before it.
  bool joins(char32_t codepoint);

 private:
  static int PutGlyph(VTermGlyphInfo* info, VTermPos pos, void* user);
  bool ask(char32_t codepoint);

  struct Answer {
    char32_t codepoint = 0;  // 0: no answer here yet (no mark is below U+0300)
    bool joins = false;
  };
  static constexpr size_t REMEMBERED = 512;
  std::array<Answer, REMEMBERED> answers_{};
  VTerm* probe_ = nullptr;
  char32_t asked_ = 0;
  bool joined_ = false;
};

}  // namespace bridge
