#include "lifecycle/table_text.h"

#include <iconv.h>
#include <locale.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

#include "pc/code_page_437.h"

namespace lifecycle {
namespace {

const iconv_t NO_CONVERSION = reinterpret_cast<iconv_t>(-1);
constexpr char32_t BYTE_ORDER_MARK = U'\uFEFF';

// One iconv conversion; its state is reset at the start of every use, so one opened
// conversion serves any number of texts.
class Conversion {
 public:
  Conversion(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Conversion() {
    if (cd_ != NO_CONVERSION) iconv_close(cd_);
  }
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  // The whole of `in` converted, or nothing when a byte sequence is refused.
  std::optional<std::string> convert(std::string_view in) {
    if (cd_ == NO_CONVERSION) return std::nullopt;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out(in.size() * 4 + 16, '\0');
    char* from = const_cast<char*>(in.data());
    size_t left = in.size();
    char* to = out.data();
    size_t room = out.size();
    if (iconv(cd_, &from, &left, &to, &room) == size_t(-1) ||
        iconv(cd_, nullptr, nullptr, &to, &room) == size_t(-1))
      return std::nullopt;
    out.resize(out.size() - room);
    return out;
  }

 private:
  iconv_t cd_;
};

// The C library's transliteration tables for characters a code page lacks come with
// a locale; C.UTF-8 has them, the plain C locale only a few. Loading a locale maps
// its files, so each thread loads it once and keeps it.
class TransliterationLocale {
 public:
  TransliterationLocale() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr))) {}
  ~TransliterationLocale() {
    if (locale_ != locale_t(nullptr)) freelocale(locale_);
  }
  TransliterationLocale(const TransliterationLocale&) = delete;
  TransliterationLocale& operator=(const TransliterationLocale&) = delete;
  locale_t get() const { return locale_; }

 private:
  locale_t locale_;
};

// The locale used for this thread while the object lives.
class LocaleInUse {
 public:
  explicit LocaleInUse(locale_t locale) : locale_(locale) {
    if (locale_ != locale_t(nullptr)) previous_ = uselocale(locale_);
  }
  ~LocaleInUse() {
    if (locale_ != locale_t(nullptr)) uselocale(previous_);
  }
  LocaleInUse(const LocaleInUse&) = delete;
  LocaleInUse& operator=(const LocaleInUse&) = delete;

 private:
  locale_t locale_;
  locale_t previous_ = locale_t(nullptr);
};

// Decodes well-formed UTF-8 into code points; nothing when it is not well-formed.
std::optional<std::u32string> Decode(std::string_view text) {
  // Code points in the host's byte order, so that they are copied, not assembled.
  thread_local Conversion decoder(
      std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE", "UTF-8");
  const std::optional<std::string> bytes = decoder.convert(text);
  if (!bytes) return std::nullopt;
  std::u32string points(bytes->size() / 4, U'\0');
  std::memcpy(points.data(), bytes->data(), points.size() * sizeof(char32_t));
  return points;
}

}  // namespace

bool IsUtf8BeyondAscii(std::span<const std::string> lines) {
  bool beyond = false;
  for (const std::string& line : lines) {
    if (std::all_of(line.begin(), line.end(), [](char c) { return uint8_t(c) < 0x80; })) continue;
    if (!Decode(line)) return false;
    beyond = true;
  }
  return beyond;
}

std::string Utf8ToCp437(std::string_view text) {
  const std::optional<std::u32string> points = Decode(text);
  if (!points) return std::string(text);
  thread_local const TransliterationLocale transliteration;
  const LocaleInUse locale(transliteration.get());
  // Used while the locale is: transliteration reads its tables from the thread's locale.
  thread_local Conversion nearest("CP437//TRANSLIT", "UTF-32LE");
  std::string out;
  for (const char32_t cp : *points) {
    if (cp == BYTE_ORDER_MARK) continue;  // an editor's mark, no character of the text
    if (const std::optional<uint8_t> ch = pc::UnicodeToCp437(cp)) {
      out.push_back(char(*ch));
      continue;
    }
    const char unit[4] = {char(cp & 0xFF), char(cp >> 8 & 0xFF), char(cp >> 16 & 0xFF),
                          char(cp >> 24 & 0xFF)};
    const std::optional<std::string> spelt = nearest.convert(std::string_view(unit, 4));
    // Only printable spellings: the code page's low characters are glyphs, not controls.
    if (spelt && !spelt->empty() &&
        std::all_of(spelt->begin(), spelt->end(), [](char c) { return uint8_t(c) >= 0x20; }))
      out += *spelt;
    else
      out.push_back('?');
  }
  return out;
}

}  // namespace lifecycle
