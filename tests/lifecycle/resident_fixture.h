#pragma once
// TALLYPOP resident on the test machine: a host program that starts it (and
// any other program) through DOS, then waits at a line of input as a command
// line would, so that the hot key pops the calculator up over it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lifecycle/program_fixture.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_layout.h"
#include "pc/mouse.h"
#include "support/popup_keys.h"

namespace lifecycle_test {

// What the host program does, from inside its own task.
class HostIo {
 public:
  HostIo(pc::Machine& machine, uint16_t psp) : m(machine), psp_(psp) {}

  pc::Regs Dos(uint16_t ax, pc::Regs regs = {}) {
    regs.ax = ax;
    m.int86(0x21, regs);
    return regs;
  }
  // Runs a program with its command tail; returns 4Dh's answer (or FFFFh
  // when DOS refused to run it).
  uint16_t Run(const std::string& name, const std::string& tail) {
    pc::Memory& memory = m.memory();
    const pc::Far nameAt{psp_, NAME_OFFSET};
    for (size_t i = 0; i < name.size(); ++i) memory.write8(nameAt + uint16_t(i), uint8_t(name[i]));
    memory.write8(nameAt + uint16_t(name.size()), 0);
    const pc::Far tailAt{psp_, TAIL_OFFSET};
    memory.write8(tailAt, uint8_t(tail.size()));
    for (size_t i = 0; i < tail.size(); ++i)
      memory.write8(tailAt + uint16_t(1 + i), uint8_t(tail[i]));
    memory.write8(tailAt + uint16_t(1 + tail.size()), '\r');
    const pc::Far block{psp_, BLOCK_OFFSET};
    memory.write16(block, 0);
    memory.writeFar(block + 2, tailAt);
    pc::Regs exec;
    exec.ds = nameAt.seg;
    exec.dx = nameAt.off;
    exec.es = block.seg;
    exec.bx = block.off;
    if (Dos(0x4B00, exec).carry()) return 0xFFFF;
    return Dos(0x4D00).ax;
  }
  // A line through DOS's buffered input, which calls the idle interrupt
  // while it waits.
  std::string ReadLine() {
    const pc::Far buffer{psp_, LINE_OFFSET};
    m.memory().write8(buffer, 120);
    pc::Regs read;
    read.ds = buffer.seg;
    read.dx = buffer.off;
    Dos(0x0A00, read);
    std::string line;
    const uint8_t length = m.memory().read8(buffer + 1);
    for (uint8_t i = 0; i < length; ++i) line += char(m.memory().read8(buffer + uint16_t(2 + i)));
    return line;
  }

  pc::Machine& m;

 private:
  static constexpr uint16_t NAME_OFFSET = 0x100, TAIL_OFFSET = 0x180, BLOCK_OFFSET = 0x200,
                            LINE_OFFSET = 0x240;
  uint16_t psp_;
};

class ResidentPc : public ProgramPc {
 public:
  using Script = std::function<void(HostIo&)>;
  static constexpr uint16_t HOST_PARAGRAPHS = 0x100;

  explicit ResidentPc(const ConfigEdit& edit = {}) : ProgramPc(WithEms(edit)) {}

  // Registers a program of the test.
  void Program(const std::string& name, const Script& body, int exitCode = 0) {
    pc.m.dos().registerProgram(name, [this, body, exitCode](pc::Process& process) {
      HostIo io(pc.m, process.psp);
      pc::Regs shrink;
      shrink.es = process.psp;
      shrink.bx = HOST_PARAGRAPHS;
      io.Dos(0x4A00, shrink);
      body(io);
      return exitCode;
    });
  }
  // Boots the host with its script and runs until it waits.
  void BootHost(const Script& script) {
    Program("HOST", script);
    pc.m.dos().boot("HOST");
    pc.runUntilIdle();
  }

  // The hot key, a moment after the last return, then as long as the machine has work.
  void HotKey() { support::PressHotKey(pc); }
  // Keys for the calculator or the host, one at a time with a tick for each.
  void Type(const std::string& keys) { support::TypeKeys(pc, keys); }
  void Esc() { support::PressEsc(pc); }
  // A click of the left button on a cell (rows and columns from 1).
  void Click(int row, int col) { pc.click(row, col); }
  void ClickRemove() { Click(11, 34); }
  void ClickPaste() { Click(12, 42); }
  // The resident TALLYPOP's PSP, 0 when none is resident. (While it is
  // popped up its image covers the memory blocks of later programs, so the
  // block chain cannot be walked then.)
  uint16_t ResidentPsp() {
    for (uint16_t psp = pc::FIRST_MCB_SEGMENT; psp < 0xA000; ++psp)
      if (const pc::Process* p = pc.m.dos().process(psp); p && p->resident && p->name == "TALLYPOP")
        return psp;
    return 0;
  }
  bool CalculatorShown() { return pc.text(4, 42, 3) == "Deg" || pc.text(4, 42, 3) == "Rad"; }
  std::string Display() { return pc.text(3, 12, 25); }

 private:
  static ConfigEdit WithEms(const ConfigEdit& edit) {
    return [edit](pc::MachineConfig& c) {
      c.emsKiB = 1024;
      if (edit) edit(c);
    };
  }
};

}  // namespace lifecycle_test
