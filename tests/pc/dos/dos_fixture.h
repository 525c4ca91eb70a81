#pragma once
// A machine with DOS, a scratch drive C: and data directory, and a small
// stand-in BIOS: int 16h serves queued key words (a poll that finds none
// halts, then looks again, as the BIOS does), int 10h records teletype
// output, int 13h and int 17h count their calls.

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "support/program_calls.h"

namespace pc {

class DosTest : public ::testing::Test {
 protected:
  std::filesystem::path root;
  std::filesystem::path driveDir;
  std::filesystem::path dataDir;
  MachineConfig config;
  std::unique_ptr<Machine> machine;
  std::deque<uint16_t> keys;
  std::string screen;
  int diskCalls = 0;
  int printerCalls = 0;
  int polls = 0;
  uint16_t scratch = 0;  // a block of 1,000h paragraphs owned by DOS's own process

  DosTest() {
    char pattern[] = "/tmp/tallypop-dos-XXXXXX";
    root = mkdtemp(pattern);
    driveDir = root / "c";
    dataDir = root / "data";
    std::filesystem::create_directories(driveDir);
    std::filesystem::create_directories(dataDir);
    config.driveC = driveDir.string();
    config.dataDir = dataDir.string();
  }
  ~DosTest() override {
    machine.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // Builds the machine from `config` (tests change it first).
  Machine& m() {
    if (!machine) start();
    return *machine;
  }
  Dos& dos() { return m().dos(); }

  void start() {
    machine = std::make_unique<Machine>(config);
    Machine& mc = *machine;
    mc.setVector(0x16, mc.romRoutine([this](Regs& r) {
      if (r.ah() == 0x01) {
        ++polls;
        if (keys.empty()) machine->halt(HaltReason::INPUT);
        r.setZero(keys.empty());
        if (!keys.empty()) r.ax = keys.front();
      } else if (r.ah() == 0x00) {
        EXPECT_FALSE(keys.empty()) << "int 16h 00h without a key waiting";
        r.ax = keys.empty() ? 0 : keys.front();
        if (!keys.empty()) keys.pop_front();
      }
    }));
    mc.setVector(0x10, mc.romRoutine([this](Regs& r) {
      if (r.ah() == 0x0E) {
        const char c = char(r.al());
        if (c == '\r') {
          column_ = 0;
        } else if (c == '\b') {
          if (column_) --column_;
        } else if (c != '\n' && c != '\a') {
          ++column_;
        }
        screen.push_back(c);
      } else if (r.ah() == 0x03) {
        r.setDl(column_);
      }
    }));
    mc.setVector(0x13, mc.romRoutine([this](Regs&) { ++diskCalls; }));
    mc.setVector(0x17, mc.romRoutine([this](Regs& r) {
      ++printerCalls;
      r.setAh(0x90);  // selected, not busy
    }));
    Regs r;
    r.setAh(0x48);
    r.bx = 0x1000;
    mc.int86(0x21, r);
    scratch = r.carry() ? 0 : r.ax;
  }

  Regs call(Regs r) {
    m().int86(0x21, r);
    return r;
  }
  Regs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    m();  // the scratch block exists from here on
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.ds = r.es = scratch;
    return call(r);
  }

  // Writes an ASCIIZ text at scratch:offset.
  void poke(uint16_t offset, const std::string& text) {
    for (size_t i = 0; i <= text.size(); ++i)
      m().memory().write8(Far{scratch, uint16_t(offset + i)},
                          i < text.size() ? uint8_t(text[i]) : 0);
  }
  std::string peek(uint16_t offset, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i)
      out.push_back(char(m().memory().read8(Far{scratch, uint16_t(offset + i)})));
    return out;
  }

  // Runs `name` with `tail` from inside the calling program, as 4Bh.
  Regs exec(Process& self, const std::string& name, const std::string& tail = "") {
    return support::ExecProgram(m(), self.psp, name, tail);
  }
  // Gives back all but `keep` paragraphs of the program's block (room for children).
  void shrink(Process& self, uint16_t keep = 0x100) {
    ASSERT_TRUE(support::ShrinkProgram(m(), self.psp, keep));
  }

  // Runs `body` as the boot program and lets the machine run until it ends or waits.
  RunResult runProgram(std::function<int(Process&)> body, const std::string& tail = "") {
    dos().registerProgram("TEST", std::move(body));
    dos().boot("TEST", tail);
    return m().runUntilIdle();
  }

  static void writeHostFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string readHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  uint8_t column_ = 0;
};

}  // namespace pc
