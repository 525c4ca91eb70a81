// DIR: the files of drive C: that match a pattern (all of them by default),
// one line each with size, date and time, then their count and total size.
#include "shell/builtin_commands.h"
#include "shell/command_interpreter.h"
#include "shell/interpreter_memory.h"

namespace shell {

namespace {

// With attribute 0 the search leaves out directories and hidden and system files.
constexpr uint16_t ANY_FILE = 0x0000;

// Text already wider than the column is kept whole, not cut.
std::string Padded(std::string text, size_t width) {
  text.resize(std::max(width, text.size()), ' ');
  return text;
}

std::string TwoDigits(unsigned value) {
  return std::string(1, char('0' + value / 10 % 10)) + char('0' + value % 10);
}

// "NAME     EXT     1234  12-20-26  1:49p"
std::string EntryLine(const std::string& name, uint32_t size, uint16_t date, uint16_t time) {
  const size_t dot = name.find('.');
  const std::string base = name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  // DOS packs the hour into the top 5 bits and the minute into the next 6: 28192 is 13:49.
  const unsigned hour = time >> 11, minute = time >> 5 & 0x3F;
  // The date holds years since 1980 above 4 bits of month and 5 of day: 23956 gives 46, 12 and 20,
  // which is 12-20-26.
  const unsigned year = 1980 + (date >> 9), month = date >> 5 & 0x0F, day = date & 0x1F;
  // Hours 0 and 12 both show as 12, told apart by the "a" or "p"; 13 shows as 1.
  const unsigned hour12 = hour % 12 == 0 ? 12 : hour % 12;
  return Padded(base, 9) + Padded(extension, 3) + Decimal(size, 10) + "  " + Decimal(month, 2) +
         "-" + TwoDigits(day) + "-" + TwoDigits(year % 100) + "  " + Decimal(hour12, 2) + ":" +
         TwoDigits(minute) + (hour < 12 ? "a" : "p");
}

}  // namespace

void Dir(CommandInterpreter& shell, std::string_view arguments) {
  ProgramIo& io = shell.io();
  // The pattern ends at the first blank or slash, so "*.TXT/W" lists the same files as "*.TXT",
  // and "/W" alone lists them all.
  std::string pattern(arguments.substr(0, arguments.find_first_of(" \t/")));
  if (pattern.empty()) pattern = "*.*";
  // A name without an extension lists every extension of it, "C:" the whole drive.
  const size_t nameStart = pattern.find_last_of(":\\") + 1;
  if (nameStart == pattern.size())
    pattern += "*.*";
  else if (pattern.find('.', nameStart) == std::string::npos)
    pattern += ".*";

  // The transfer area must be set before the search starts: function 4Eh leaves its result and its
  // search position there, and 4Fh continues from them.
  io.dos(0x1A00, 0, 0, SEARCH_DTA);
  io.putText(FILE_BUFFER, pattern, FILE_BUFFER_BYTES);
  io.printLine(" Volume in drive C has no label");
  io.printLine(" Directory of  C:\\");
  io.printLine("");
  pc::Regs r = io.dos(0x4E00, 0, ANY_FILE, FILE_BUFFER);
  if (r.carry()) return io.printLine("File not found");
  unsigned files = 0;
  uint64_t bytes = 0;
  const pc::Memory& memory = io.memory();
  while (!r.carry()) {
    const pc::Far dta{io.psp(), SEARCH_DTA};
    std::string name;
    // A name takes at most 13 bytes: 8, the dot, 3 and the closing zero.
    for (uint16_t i = 0; i < 13; ++i) {
      const uint8_t c = memory.read8(dta + uint16_t(0x1E + i));
      if (c == 0) break;
      name.push_back(char(c));
    }
    const uint32_t size = memory.read32(dta + 0x1A);
    io.printLine(EntryLine(name, size, memory.read16(dta + 0x18), memory.read16(dta + 0x16)));
    ++files;
    bytes += size;
    r = io.dos(0x4F00);
  }
  io.printLine(Decimal(files, 9) + " File(s)" + Decimal(bytes, 12) + " bytes");
}

}  // namespace shell
