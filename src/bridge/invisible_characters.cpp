#include "bridge/invisible_characters.h"

#include <algorithm>
#include <cstddef>

#include "pc/utf8_char.h"

namespace bridge {

namespace {

// Every combining mark lies at or above the first block of them, U+0300.
constexpr char32_t FIRST_MARK = 0x300;
constexpr char32_t FIRST_C1 = 0x80;
constexpr char32_t LAST_C1 = 0x9F;
// U+0080's lead byte in UTF-8: a character below it begins with a lower byte.
constexpr uint8_t FIRST_INVISIBLE_LEAD = 0xC2;

}  // namespace

InvisibleCharacters::InvisibleCharacters() : probe_(vterm_new(1, 4)) {
  vterm_set_utf8(probe_, 1);
  VTermState* state = vterm_obtain_state(probe_);
  static const VTermStateCallbacks CALLBACKS = {
      .putglyph = PutGlyph,
      .movecursor = nullptr,
      .scrollrect = nullptr,
      .moverect = nullptr,
      .erase = nullptr,
      .initpen = nullptr,
      .setpenattr = nullptr,
      .settermprop = nullptr,
      .bell = nullptr,
      .resize = nullptr,
      .setlineinfo = nullptr,
  };
  vterm_state_set_callbacks(state, &CALLBACKS, this);
  vterm_state_reset(state, 1);
}

InvisibleCharacters::~InvisibleCharacters() {
  vterm_free(probe_);
}

void InvisibleCharacters::drop(std::string& text, std::vector<JoiningCharacter>* joining) {
  size_t at = 0;
  while (at < text.size() && uint8_t(text[at]) < FIRST_INVISIBLE_LEAD) ++at;
  size_t kept = at;
  while (at < text.size()) {
    const size_t length = std::min(pc::Utf8Length(uint8_t(text[at])), text.size() - at);
    const char32_t codepoint = pc::DecodeUtf8(std::string_view(text).substr(at, length));
    if (codepoint >= FIRST_C1 && codepoint <= LAST_C1) {
      // dropped
    } else if (joins(codepoint)) {
      if (joining) joining->push_back({kept, codepoint});
    } else {
      std::copy_n(text.begin() + std::ptrdiff_t(at), length, text.begin() + std::ptrdiff_t(kept));
      kept += length;
    }
    at += length;
  }
  text.resize(kept);
}

bool InvisibleCharacters::joins(char32_t codepoint) {
  if (codepoint < FIRST_MARK) return false;
  Answer& answer = answers_[codepoint % REMEMBERED];
  if (answer.codepoint != codepoint) answer = {codepoint, ask(codepoint)};
  return answer.joins;
}

// Writes the character after an é at the start of the probe's line: libvterm
// hands both to one glyph when it joins the second to the first.
bool InvisibleCharacters::ask(char32_t codepoint) {
  std::string bytes = "\r\xC3\xA9";
  bytes += pc::EncodeUtf8(codepoint).view();
  asked_ = codepoint;
  joined_ = false;
  vterm_input_write(probe_, bytes.data(), bytes.size());
  return joined_;
}

int InvisibleCharacters::PutGlyph(VTermGlyphInfo* info, VTermPos, void* user) {
  auto& self = *static_cast<InvisibleCharacters*>(user);
  if (info->chars[0] != 0 && info->chars[1] == uint32_t(self.asked_)) self.joined_ = true;
  return 1;
}

}  // namespace bridge
