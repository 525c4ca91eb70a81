/*
 * Carries a program's requests to DOS and the BIOS as software interrupts, with registers as the
 * only arguments. Text therefore has to lie in the program's own segment before a call, and DOS is
 * given its offset there. The tail, the tick count and the text buffers are read and written
 * directly in machine memory.
 */
#include "shell/program_io.h"

#include <algorithm>

#include "pc/bios/bios_data_area.h"

namespace shell {

namespace {
constexpr uint16_t STANDARD_OUTPUT = 1;
constexpr uint16_t PSP_TAIL = 0x80;
}  // namespace

ProgramIo::ProgramIo(pc::Machine& machine, uint16_t psp, uint16_t buffer, uint16_t bufferBytes)
    : machine_(machine), psp_(psp), buffer_(buffer), bufferBytes_(bufferBytes) {}

pc::Regs ProgramIo::dos(pc::Regs r) {
  machine_.int86(0x21, r);
  return r;
}

pc::Regs ProgramIo::dos(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  pc::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  // Offsets passed in dx count from the program's own segment, so DS must name it.
  r.ds = r.es = psp_;
  return dos(r);
}

pc::Regs ProgramIo::video(pc::Regs r) {
  machine_.int86(0x10, r);
  return r;
}

void ProgramIo::print(std::string_view text) {
  while (!text.empty()) {
    const uint16_t n = uint16_t(std::min<size_t>(text.size(), bufferBytes_));
    for (uint16_t i = 0; i < n; ++i)
      memory().write8(pc::Far{psp_, uint16_t(buffer_ + i)}, uint8_t(text[i]));
    const pc::Regs r = dos(0x4000, STANDARD_OUTPUT, n, buffer_);
    if (r.carry() || r.ax == 0) return;  // the output cannot take more
    // A short write moves on by what DOS took: 200 of 256 characters accepted leaves the other 56
    // at the front of the next piece.
    text.remove_prefix(std::min<size_t>(r.ax, n));
  }
}

std::string ProgramIo::commandTail() {
  // At most 126 characters from 81h end at FEh, inside the 256-byte PSP whatever the length byte
  // holds.
  const uint8_t length = std::min<uint8_t>(memory().read8(pc::Far{psp_, PSP_TAIL}), 126);
  std::string tail;
  for (uint8_t i = 0; i < length; ++i)
    tail.push_back(char(memory().read8(pc::Far{psp_, uint16_t(PSP_TAIL + 1 + i)})));
  const size_t start = tail.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : tail.substr(start);
}

pc::Far ProgramIo::putText(uint16_t offset, std::string_view text, uint16_t room) {
  // One byte of the room is kept for the zero: "ABCDE" with room 4 is stored as "ABC" and 0.
  const size_t n = std::min<size_t>(text.size(), room > 0 ? room - 1u : 0u);
  for (size_t i = 0; i < n; ++i)
    memory().write8(pc::Far{psp_, uint16_t(offset + i)}, uint8_t(text[i]));
  if (room > 0) memory().write8(pc::Far{psp_, uint16_t(offset + n)}, 0);
  return pc::Far{psp_, offset};
}

bool ProgramIo::keepParagraphs(uint16_t paragraphs) {
  pc::Regs r;
  r.ax = 0x4A00;
  r.bx = paragraphs;
  r.es = psp_;
  return !dos(r).carry();
}

uint32_t ProgramIo::ticks() {
  return memory().read32(pc::Far{pc::BDA_SEGMENT, pc::bda::TICK_COUNT});
}

void ProgramIo::waitTicks(uint32_t count) {
  const bool wasEnabled = machine_.interruptsEnabled();
  // The timer interrupt advances the count, so with interrupts off the loop below would never end.
  machine_.sti();
  const uint32_t start = ticks();
  while (ticks() - start < count) machine_.halt(pc::HaltReason::TIME);
  if (!wasEnabled) machine_.cli();
}

bool ProgramIo::keyReady() {
  pc::Regs r;
  r.setAh(0x01);
  machine_.int86(0x16, r);
  // Service 01h leaves the key in the BIOS buffer, so the next readKey still returns it.
  return !r.zero();
}

uint16_t ProgramIo::readKey() {
  pc::Regs r;
  r.setAh(0x00);
  machine_.int86(0x16, r);
  return r.ax;
}

std::string Decimal(uint64_t value, int width) {
  std::string text = std::to_string(value);
  // A longer number is never cut: Decimal(42, 5) has three leading blanks, Decimal(1234, 2) stays
  // "1234".
  if (int(text.size()) < width) text.insert(0, size_t(width) - text.size(), ' ');
  return text;
}

std::string Hex(uint32_t value, int digits) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  std::string text(size_t(digits), '0');
  // Fills from the right and drops higher digits: Hex(0x12345, 4) is "2345".
  for (int i = digits - 1; i >= 0; --i, value >>= 4) text[size_t(i)] = DIGITS[value & 0xF];
  return text;
}

}  // namespace shell
