#pragma once
// How the machine's own programs talk to DOS: int 21h calls, texts written to
// standard output through a buffer in the program's own memory, the command
// tail read from its PSP, and waits on the BIOS tick count.

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/far.h"
#include "pc/machine.h"
#include "pc/regs.h"

namespace shell {

class ProgramIo {
 public:
  // `buffer` is a place of `bufferBytes` in the program's own memory that
  // texts pass through on their way to DOS.
  ProgramIo(pc::Machine& machine, uint16_t psp, uint16_t buffer, uint16_t bufferBytes);

  pc::Machine& machine() { return machine_; }
  pc::Memory& memory() { return machine_.memory(); }
  uint16_t psp() const { return psp_; }

  // An int 21h call; the registers as DOS leaves them.
  pc::Regs dos(pc::Regs r);
  pc::Regs dos(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0);
  // A BIOS video call (int 10h).
  pc::Regs video(pc::Regs r);

  // Writes to standard output (handle 1), "\r\n" for a line end.
  void print(std::string_view text);
  void printLine(std::string_view text) {
    print(text);
    print("\r\n");
  }

  // The command tail DOS put at PSP:80h, without its leading blanks.
  std::string commandTail();
  // An ASCIIZ text in the program's memory at psp:offset (cut to `room` bytes).
  pc::Far putText(uint16_t offset, std::string_view text, uint16_t room);
  // Gives back all of the program's block beyond `paragraphs` (function 4Ah).
  bool keepParagraphs(uint16_t paragraphs);

  // The BIOS tick count (0040:006C), and a wait of `ticks` with interrupts on.
  uint32_t ticks();
  void waitTicks(uint32_t count);
  // A key from the BIOS if one is waiting (int 16h 01h, then 00h).
  bool keyReady();
  uint16_t readKey();

 private:
  pc::Machine& machine_;
  uint16_t psp_;
  uint16_t buffer_;
  uint16_t bufferBytes_;
};

// Decimal and hexadecimal texts for the programs' reports.
std::string Decimal(uint64_t value, int width = 0);
std::string Hex(uint32_t value, int digits);

}  // namespace shell
