// Directory search (4Eh find first, 4Fh find next) over drive C:. The search
// lives in the caller's DTA, as DOS keeps it: the pattern in its reserved
// bytes, the last name found in the result, so the next call resumes after it.
#include <algorithm>
#include <array>

#include "pc/dos/dos.h"
#include "pc/dos/dos_error.h"
#include "pc/dos/dos_name.h"
#include "pc/machine.h"

namespace pc {

namespace {

constexpr uint16_t NAME_TEXT_MAX = 128;
constexpr size_t BASE_MAX = 8, EXTENSION_MAX = 3, FCB_NAME = BASE_MAX + EXTENSION_MAX;
constexpr uint8_t ATTRIBUTE_VOLUME = 0x08;
constexpr uint8_t ATTRIBUTE_ARCHIVE = 0x20;

// The DTA of a search.
constexpr uint16_t DTA_DRIVE = 0x00;  // 1-based drive of the search, 0 when none
constexpr uint16_t DTA_PATTERN = 0x01;
constexpr uint16_t DTA_SEARCH_ATTRIBUTE = 0x0C;
constexpr uint16_t DTA_ATTRIBUTE = 0x15;
constexpr uint16_t DTA_TIME = 0x16;
constexpr uint16_t DTA_DATE = 0x18;
constexpr uint16_t DTA_SIZE = 0x1A;
constexpr uint16_t DTA_NAME = 0x1E;
constexpr uint16_t DTA_NAME_BYTES = 13;

using FcbName = std::array<char, FCB_NAME>;

// One part of a name in its blank-padded field; '*' fills the rest with '?'.
void FillField(std::string_view part, char* field, size_t width) {
  for (size_t i = 0; i < width; ++i) {
    if (i >= part.size()) {
      field[i] = ' ';
    } else if (part[i] == '*') {
      std::fill(field + i, field + width, '?');
      return;
    } else {
      field[i] = part[i];
    }
  }
}

FcbName ToFcb(std::string_view name) {
  FcbName fcb{};
  const size_t dot = name.find('.');
  FillField(name.substr(0, dot), fcb.data(), BASE_MAX);
  FillField(dot == std::string_view::npos ? "" : name.substr(dot + 1), fcb.data() + BASE_MAX,
            EXTENSION_MAX);
  return fcb;
}

bool Matches(const FcbName& pattern, const FcbName& name) {
  for (size_t i = 0; i < FCB_NAME; ++i)
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  return true;
}

// The pattern of a search text: "C:" and the root may lead; no other
// directory exists.
uint16_t ParsePattern(std::string_view text, FcbName& pattern) {
  std::string upper = UpperAscii(text);
  std::string_view rest = upper;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (rest[0] != 'C') return DOS_PATH_NOT_FOUND;
    rest.remove_prefix(2);
  }
  if (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.remove_prefix(1);
  if (rest.find_first_of("\\/") != std::string_view::npos) return DOS_PATH_NOT_FOUND;
  if (rest.empty() || rest == "." || rest == "..") return DOS_FILE_NOT_FOUND;
  pattern = ToFcb(rest);
  return DOS_OK;
}

}  // namespace

void Dos::findFirst(Regs& r) {
  const std::optional<std::string> text = readAsciiz(Far{r.ds, r.dx}, NAME_TEXT_MAX);
  if (!text) return fail(r, DOS_PATH_NOT_FOUND);
  FcbName pattern{};
  if (const uint16_t error = ParsePattern(*text, pattern)) return fail(r, error);
  Memory& memory = machine_.memory();
  memory.fill(dta_.linear(), DTA_NAME + DTA_NAME_BYTES, 0);
  memory.write8(dta_ + DTA_DRIVE, DRIVE_C + 1);
  for (size_t i = 0; i < FCB_NAME; ++i)
    memory.write8(dta_ + uint16_t(DTA_PATTERN + i), uint8_t(pattern[i]));
  memory.write8(dta_ + DTA_SEARCH_ATTRIBUTE, r.cl());
  findNext(r);
}

void Dos::findNext(Regs& r) {
  Memory& memory = machine_.memory();
  if (memory.read8(dta_ + DTA_DRIVE) != DRIVE_C + 1) return fail(r, DOS_NO_MORE_FILES);
  FcbName pattern{};
  for (size_t i = 0; i < FCB_NAME; ++i)
    pattern[i] = char(memory.read8(dta_ + uint16_t(DTA_PATTERN + i)));
  // A search for the volume label alone finds nothing: drive C: has none.
  if (memory.read8(dta_ + DTA_SEARCH_ATTRIBUTE) == ATTRIBUTE_VOLUME)
    return fail(r, DOS_NO_MORE_FILES);
  std::string last;
  for (uint16_t i = 0; i < DTA_NAME_BYTES; ++i) {
    const uint8_t c = memory.read8(dta_ + uint16_t(DTA_NAME + i));
    if (c == 0) break;
    last.push_back(char(c));
  }
  for (const DriveC::Entry& entry : driveC_.list()) {
    if (!last.empty() && entry.name <= last) continue;
    if (!Matches(pattern, ToFcb(entry.name))) continue;
    const DosDateTime when = LocalDateTime(entry.modified);
    memory.write8(dta_ + DTA_ATTRIBUTE, ATTRIBUTE_ARCHIVE);
    memory.write16(dta_ + DTA_TIME, PackedTime(when));
    memory.write16(dta_ + DTA_DATE, PackedDate(when));
    memory.write32(dta_ + DTA_SIZE, uint32_t(std::min<uint64_t>(entry.size, UINT32_MAX)));
    memory.fill((dta_ + DTA_NAME).linear(), DTA_NAME_BYTES, 0);
    for (size_t i = 0; i < entry.name.size(); ++i)
      memory.write8(dta_ + uint16_t(DTA_NAME + i), uint8_t(entry.name[i]));
    r.ax = 0;
    return;
  }
  fail(r, DOS_NO_MORE_FILES);
}

}  // namespace pc
