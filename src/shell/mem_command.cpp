// MEM: the free conventional memory, the largest free block, and each program
// that holds memory with its size, from DOS's chain of memory blocks (whose
// first block the list of lists names).
#include <map>
#include <vector>

#include "shell/builtin_commands.h"
#include "shell/command_interpreter.h"

namespace shell {

namespace {

constexpr uint16_t PARAGRAPH = 16;
constexpr uint16_t MCB_OWNER = 1, MCB_SIZE = 3, MCB_NAME = 8, MCB_NAME_BYTES = 8;
constexpr uint16_t FREE = 0;
constexpr int MAX_BLOCKS = 4096;  // a chain longer than memory could hold is damaged

struct Holder {
  std::string name;
  uint32_t bytes = 0;
};

std::string BlockName(const pc::Memory& memory, uint16_t mcb) {
  std::string name;
  for (uint16_t i = 0; i < MCB_NAME_BYTES; ++i) {
    const uint8_t c = memory.read8(pc::Far{mcb, uint16_t(MCB_NAME + i)});
    if (c == 0) break;
    name.push_back(char(c));
  }
  return name;
}

}  // namespace

void Mem(CommandInterpreter& shell, std::string_view) {
  ProgramIo& io = shell.io();
  const pc::Memory& memory = io.memory();
  const pc::Regs list = io.dos(0x5200);
  const uint16_t first = memory.read16(pc::Far{list.es, uint16_t(list.bx - 2)});

  uint32_t freeBytes = 0, largest = 0;
  std::vector<uint16_t> order;  // owners by their first block
  std::map<uint16_t, Holder> holders;
  uint16_t mcb = first;
  bool damaged = true;
  for (int i = 0; i < MAX_BLOCKS; ++i) {
    const uint8_t signature = memory.read8(pc::Far{mcb, 0});
    if (signature != 'M' && signature != 'Z') break;
    const uint16_t owner = memory.read16(pc::Far{mcb, MCB_OWNER});
    const uint16_t size = memory.read16(pc::Far{mcb, MCB_SIZE});
    const uint32_t bytes = uint32_t(size) * PARAGRAPH;
    if (owner == FREE) {
      freeBytes += bytes;
      largest = std::max(largest, bytes);
    } else {
      auto [it, added] = holders.try_emplace(owner);
      if (added) order.push_back(owner);
      it->second.bytes += bytes;
      // The block of the program's PSP carries its name; blocks below the
      // chain belong to DOS itself.
      if (uint16_t(mcb + 1) == owner) it->second.name = BlockName(memory, mcb);
      if (owner < first && it->second.name.empty()) it->second.name = "DOS";
    }
    if (signature == 'Z') {
      damaged = false;
      break;
    }
    mcb = uint16_t(mcb + size + 1);
  }
  if (damaged) return io.printLine("Memory allocation error");

  io.printLine(Decimal(freeBytes, 10) + " bytes free conventional memory");
  io.printLine(Decimal(largest, 10) + " bytes in the largest free block");
  io.printLine("");
  io.printLine("Program       Size");
  for (const uint16_t owner : order) {
    const Holder& holder = holders[owner];
    const std::string name = holder.name.empty() ? Hex(owner, 4) : holder.name;
    io.printLine(name + std::string(name.size() < 9 ? 9 - name.size() : 1, ' ') +
                 Decimal(holder.bytes, 9));
  }
}

}  // namespace shell
