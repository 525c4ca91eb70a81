// HOOKVEC: hooks the timer (08h), keyboard (09h), user tick (1Ch) and DOS idle
// (28h) interrupts, counting their calls and chaining on, until a key read
// through DOS. Then it puts back each vector that still points at its hook;
// one that another program has hooked since is left alone and reported, and
// HOOKVEC stays resident, since that program chains on to its hook.
#include <array>

#include "shell/machine_programs.h"
#include "shell/program_io.h"

namespace shell {

namespace {
constexpr std::array<uint8_t, 4> VECTORS{0x08, 0x09, 0x1C, 0x28};
constexpr uint16_t COUNTERS = 0x200;  // a word per vector
constexpr uint16_t HOOKS = 0x300;     // a routine every 8 bytes
constexpr uint16_t HOOK_STRIDE = 8;
constexpr uint16_t RESIDENT_PARAGRAPHS = (HOOKS + HOOK_STRIDE * VECTORS.size() + 15) / 16;
}  // namespace

int HookVecMain(pc::Process& process) {
  ProgramIo io(*process.machine, process.psp, 0x100, 0x100);
  pc::Machine& machine = io.machine();
  pc::Memory& memory = io.memory();
  const uint16_t psp = io.psp();
  std::array<pc::Far, VECTORS.size()> previous{};
  std::array<pc::Far, VECTORS.size()> hooks{};
  pc::Machine* owner = &machine;
  for (size_t i = 0; i < VECTORS.size(); ++i) {
    const pc::Regs old = io.dos(uint16_t(0x3500 | VECTORS[i]));
    previous[i] = pc::Far{old.es, old.bx};
    const pc::Far counter{psp, uint16_t(COUNTERS + 2 * i)};
    memory.write16(counter, 0);
    const pc::Far chain = previous[i];
    hooks[i] = machine.installNative(pc::Far{psp, uint16_t(HOOKS + HOOK_STRIDE * i)},
                                     [owner, counter, chain](pc::Regs& r) {
                                       pc::Memory& mem = owner->memory();
                                       mem.write16(counter, uint16_t(mem.read16(counter) + 1));
                                       owner->callInterrupt(chain, r);
                                     });
    io.dos(uint16_t(0x2500 | VECTORS[i]), 0, 0, hooks[i].off);
  }
  io.printLine("HOOKVEC: vectors 08h 09h 1Ch 28h hooked; press a key");
  // Any key ends it, Ctrl+C too: read without the Ctrl+C check, which would end it
  // with its hooks left in the vectors and its memory freed.
  if (io.dos(0x0700).al() == 0) io.dos(0x0700);  // an extended key comes in two parts

  bool allRestored = true;
  std::string counts;
  for (size_t i = 0; i < VECTORS.size(); ++i) {
    const std::string number = Hex(VECTORS[i], 2) + "h";
    counts +=
        "  " + number + " " + Decimal(memory.read16(pc::Far{psp, uint16_t(COUNTERS + 2 * i)}));
    const pc::Regs now = io.dos(uint16_t(0x3500 | VECTORS[i]));
    if (pc::Far{now.es, now.bx} != hooks[i]) {
      io.printLine("HOOKVEC: vector " + number + " was changed by another program; left as it is");
      allRestored = false;
      continue;
    }
    pc::Regs restore;
    restore.ax = uint16_t(0x2500 | VECTORS[i]);
    restore.ds = previous[i].seg;
    restore.dx = previous[i].off;
    io.dos(restore);
  }
  io.printLine("HOOKVEC: calls" + counts);
  if (allRestored) {
    io.printLine("HOOKVEC: vectors restored");
    return 0;
  }
  // A program hooked in after it chains to its hook: the code must stay.
  io.printLine("HOOKVEC: staying resident, another program chains to it");
  io.dos(0x3101, 0, 0, RESIDENT_PARAGRAPHS);
  return 1;
}

}  // namespace shell
