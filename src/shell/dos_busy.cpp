// DOSBUSY [seconds]: keeps DOS busy. It makes the disk slow (a hook of int 13h
// that waits with interrupts on) and creates a scratch file, so the create
// call stays inside DOS, InDOS raised, for a few seconds (3 unless given).
// Then it writes, reads back and deletes the file, checks the data and the
// hook, and puts int 13h back (or, if another program has hooked int 13h
// since, stays resident under it).
#include <charconv>

#include "shell/machine_programs.h"
#include "shell/program_io.h"

namespace shell {

namespace {
constexpr uint16_t IO_BUFFER = 0x100, IO_BUFFER_BYTES = 0x100;
constexpr uint16_t FILE_NAME = 0x200;
constexpr uint16_t ARMED = 0x2F0;       // byte: the next disk call is the slow one
constexpr uint16_t INDOS_SEEN = 0x2F1;  // byte: InDOS while the slow call waited
constexpr uint16_t DISK_HOOK = 0x300;
constexpr uint16_t RESIDENT_PARAGRAPHS = 0x40;  // the PSP, the hook and its bytes
constexpr uint16_t DATA = 0x400, READ_BACK = 0x500, DATA_BYTES = 0x100;
constexpr unsigned DEFAULT_SECONDS = 3, MAX_SECONDS = 60;
constexpr char SCRATCH_NAME[] = "DOSBUSY.$$$";

unsigned Seconds(const std::string& tail) {
  unsigned seconds = DEFAULT_SECONDS;
  const auto [end, error] = std::from_chars(tail.data(), tail.data() + tail.size(), seconds);
  if (error != std::errc() || seconds == 0 || seconds > MAX_SECONDS) return DEFAULT_SECONDS;
  return seconds;
}

// The scratch file written, read back and compared; an error text or empty.
std::string WriteAndReadBack(ProgramIo& io) {
  const pc::Regs created = io.dos(0x3C00, 0, 0, FILE_NAME);  // the slow call
  if (created.carry()) return "cannot create " + std::string(SCRATCH_NAME);
  io.dos(0x4000, created.ax, DATA_BYTES, DATA);
  io.dos(0x3E00, created.ax);
  const pc::Regs opened = io.dos(0x3D00, 0, 0, FILE_NAME);
  if (opened.carry()) return "cannot open " + std::string(SCRATCH_NAME) + " again";
  const pc::Regs read = io.dos(0x3F00, opened.ax, DATA_BYTES, READ_BACK);
  io.dos(0x3E00, opened.ax);
  io.dos(0x4100, 0, 0, FILE_NAME);
  if (read.carry() || read.ax != DATA_BYTES) return "the file read back short";
  for (uint16_t i = 0; i < DATA_BYTES; ++i)
    if (io.memory().read8(pc::Far{io.psp(), uint16_t(DATA + i)}) !=
        io.memory().read8(pc::Far{io.psp(), uint16_t(READ_BACK + i)}))
      return "the file read back different";
  return {};
}
}  // namespace

int DosBusyMain(pc::Process& process) {
  ProgramIo io(*process.machine, process.psp, IO_BUFFER, IO_BUFFER_BYTES);
  pc::Machine& machine = io.machine();
  pc::Memory& memory = io.memory();
  const uint16_t psp = io.psp();
  const unsigned seconds = Seconds(io.commandTail());
  const uint32_t ticks = seconds * 182 / 10;
  for (uint16_t i = 0; i < DATA_BYTES; ++i)
    memory.write8(pc::Far{psp, uint16_t(DATA + i)}, uint8_t(i * 7 + 3));
  io.putText(FILE_NAME, SCRATCH_NAME, 16);
  const pc::Regs inDos = io.dos(0x3400);
  const pc::Far inDosAt{inDos.es, inDos.bx};

  const pc::Regs old = io.dos(0x3513);
  const pc::Far previous{old.es, old.bx};
  // The hook keeps nothing of this function's frame: it may outlive it.
  pc::Machine* owner = &machine;
  const pc::Far hook = machine.installNative(
      pc::Far{psp, DISK_HOOK}, [owner, psp, ticks, previous, inDosAt](pc::Regs& r) {
        ProgramIo disk(*owner, psp, IO_BUFFER, IO_BUFFER_BYTES);
        pc::Memory& mem = disk.memory();
        if (mem.read8(pc::Far{psp, ARMED})) {
          mem.write8(pc::Far{psp, ARMED}, 0);
          mem.write8(pc::Far{psp, INDOS_SEEN}, mem.read8(inDosAt));
          disk.waitTicks(ticks);
        }
        owner->callInterrupt(previous, r);
      });
  io.dos(0x2513, 0, 0, hook.off);
  memory.write8(pc::Far{psp, ARMED}, 1);
  memory.write8(pc::Far{psp, INDOS_SEEN}, 0);
  const std::string duration = Decimal(seconds) + (seconds == 1 ? " second" : " seconds");
  io.printLine("DOSBUSY: inside DOS for " + duration);
  const std::string error = WriteAndReadBack(io);

  const pc::Regs now = io.dos(0x3513);
  const bool hookKept = pc::Far{now.es, now.bx} == hook;
  if (hookKept) {
    pc::Regs restore;
    restore.ax = 0x2513;
    restore.ds = previous.seg;
    restore.dx = previous.off;
    io.dos(restore);
  }
  if (!error.empty()) io.printLine("DOSBUSY: " + error);
  if (!hookKept) {
    // The program hooked in after it chains to its hook: the code must stay.
    io.printLine("DOSBUSY: int 13h was changed by another program; staying resident");
    io.dos(0x3101, 0, 0, RESIDENT_PARAGRAPHS);
    return 1;
  }
  if (!error.empty()) return 1;
  if (memory.read8(pc::Far{psp, INDOS_SEEN}) == 0) {
    io.printLine("DOSBUSY: the disk was never entered from inside DOS");
    return 1;
  }
  io.printLine("DOSBUSY: done, DOS was busy for " + duration);
  return 0;
}

}  // namespace shell
