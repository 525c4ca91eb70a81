// EMSHOLD: allocates four pages of expanded memory, maps them into the page
// frame, fills each with its own pattern and holds them mapped until a key;
// then checks that the frame still shows its pages with their contents, and
// gives the pages back.
#include <array>

#include "shell/machine_programs.h"
#include "shell/program_io.h"

namespace shell {

namespace {
constexpr uint16_t PAGES = 4;
constexpr uint16_t PAGE_BYTES = 0x4000;
constexpr uint16_t DEVICE_NAME_OFFSET = 0x0A;
constexpr std::string_view DEVICE_NAME = "EMMXXXX0";

// Multiplying by 7 alone would repeat every 256 bytes, so the offset's high byte is added: page 1
// holds 53 at offset 0 and 54 at offset 100h. The page term makes the four pages differ at equal
// offsets, so swapped pages are noticed.
uint8_t Pattern(uint16_t page, uint16_t offset) {
  return uint8_t(page * 0x35 + offset * 7 + (offset >> 8));
}

// The manager returns its status in AH, where 0 means success.
pc::Regs Ems(pc::Machine& machine, uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
  pc::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.dx = dx;
  machine.int86(0x67, r);
  return r;
}

// The int 67h vector points into the segment of the manager's device driver, whose header holds
// the device name at offset 0Ah.
bool ManagerPresent(ProgramIo& io) {
  const pc::Regs vector = io.dos(0x3567);
  for (size_t i = 0; i < DEVICE_NAME.size(); ++i)
    if (io.memory().read8(pc::Far{vector.es, uint16_t(DEVICE_NAME_OFFSET + i)}) !=
        uint8_t(DEVICE_NAME[i]))
      return false;
  return true;
}
}  // namespace

int EmsHoldMain(pc::Process& process) {
  ProgramIo io(*process.machine, process.psp, 0x100, 0x100);
  pc::Machine& machine = io.machine();
  // The name is checked first, so int 67h is not called unless a manager was found behind it.
  if (!ManagerPresent(io) || Ems(machine, 0x4000).ah() != 0) {
    io.printLine("EMSHOLD: no expanded memory");
    return 1;
  }
  const uint16_t frame = Ems(machine, 0x4100).bx;
  const pc::Regs allocated = Ems(machine, 0x4300, PAGES);
  if (allocated.ah() != 0) {
    io.printLine("EMSHOLD: cannot allocate " + Decimal(PAGES) + " pages (status " +
                 Hex(allocated.ah(), 2) + "h)");
    return 1;
  }
  const uint16_t handle = allocated.dx;
  pc::Memory& memory = io.memory();
  for (uint16_t page = 0; page < PAGES; ++page) {
    // AL names the place in the frame, BX the page of the allocation. Each page gets its own
    // place, so all four are visible at once.
    if (const pc::Regs mapped = Ems(machine, uint16_t(0x4400 | page), page, handle);
        mapped.ah() != 0) {
      io.printLine("EMSHOLD: cannot map page " + Decimal(page) + " (status " + Hex(mapped.ah(), 2) +
                   "h)");
      // DOS does not free expanded memory when a program ends, so the handle has to be given back
      // on this path too.
      Ems(machine, 0x4500, 0, handle);
      return 1;
    }
    // A page is 400h paragraphs long: with the frame at E000h, page 3 starts at EC00h.
    const uint16_t segment = uint16_t(frame + page * (PAGE_BYTES / 16));
    for (uint32_t offset = 0; offset < PAGE_BYTES; ++offset)
      memory.write8(pc::Far{segment, uint16_t(offset)}, Pattern(page, uint16_t(offset)));
  }
  io.printLine("EMSHOLD: " + Decimal(PAGES) + " pages mapped at " + Hex(frame, 4) +
               "h; press a key");
  io.readKey();
  std::array<uint32_t, PAGES> changed{};
  // The pages are read back without being mapped again, so a mapping that was changed during the
  // wait shows up as changed bytes, just as overwritten contents do.
  for (uint16_t page = 0; page < PAGES; ++page) {
    const uint16_t segment = uint16_t(frame + page * (PAGE_BYTES / 16));
    for (uint32_t offset = 0; offset < PAGE_BYTES; ++offset)
      if (memory.read8(pc::Far{segment, uint16_t(offset)}) != Pattern(page, uint16_t(offset)))
        ++changed[page];
  }
  // Released only after the comparison, since the frame need not show these pages afterwards, and
  // before the report, so both outcomes give the memory back.
  Ems(machine, 0x4500, 0, handle);
  bool intact = true;
  for (uint16_t page = 0; page < PAGES; ++page) {
    if (changed[page] == 0) continue;
    intact = false;
    io.printLine("EMSHOLD: page " + Decimal(page) + " changed (" + Decimal(changed[page]) +
                 " bytes)");
  }
  if (intact) io.printLine("EMSHOLD: pages intact");
  return intact ? 0 : 1;
}

}  // namespace shell
