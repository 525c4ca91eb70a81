#pragma once
// A machine for tests: virtual time, a native boot program as a task, keys
// queued as scan codes, and the screen and memory read back.
//
//   support::TestPc pc;
//   pc.boot([&] { pc::Regs r; r.ax = 0x0000; pc.m.int86(0x16, r); key = r.ax; });
//   pc.runUntilIdle();      // the program waits for a key
//   pc.type("a");
//   pc.runUntilIdle();      // it got it and ended
//
// Rows and columns of the screen helpers are counted from 1, as everywhere in
// the project; the BIOS itself counts from 0.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/bios/bios.h"
#include "pc/bios/bios_data_area.h"
#include "pc/bios/key_table.h"
#include "pc/bios/video.h"
#include "pc/machine.h"
#include "pc/mouse.h"

namespace support {

namespace scan {
inline constexpr uint8_t ESC = 0x01;
inline constexpr uint8_t BACKSPACE = 0x0E;
inline constexpr uint8_t TAB = 0x0F;
inline constexpr uint8_t ENTER = 0x1C;
inline constexpr uint8_t CTRL = 0x1D;
inline constexpr uint8_t LEFT_SHIFT = 0x2A;
inline constexpr uint8_t RIGHT_SHIFT = 0x36;
inline constexpr uint8_t ALT = 0x38;
inline constexpr uint8_t SPACE = 0x39;
inline constexpr uint8_t CAPS_LOCK = 0x3A;
inline constexpr uint8_t F1 = 0x3B;
inline constexpr uint8_t NUM_LOCK = 0x45;
inline constexpr uint8_t SCROLL_LOCK = 0x46;
// Keypad keys; with the E0h prefix (extended = true) the grey cursor block.
inline constexpr uint8_t HOME = 0x47;
inline constexpr uint8_t UP = 0x48;
inline constexpr uint8_t PAGE_UP = 0x49;
inline constexpr uint8_t LEFT = 0x4B;
inline constexpr uint8_t KEYPAD_5 = 0x4C;
inline constexpr uint8_t RIGHT = 0x4D;
inline constexpr uint8_t END = 0x4F;
inline constexpr uint8_t DOWN = 0x50;
inline constexpr uint8_t PAGE_DOWN = 0x51;
inline constexpr uint8_t INSERT = 0x52;
inline constexpr uint8_t DELETE = 0x53;
// The prefix of the grey keys, and the break code of a key.
inline constexpr uint8_t E0 = 0xE0;
constexpr uint8_t Up(uint8_t code) {
  return uint8_t(code | 0x80);
}
}  // namespace scan

struct Cell {
  uint8_t ch = 0;
  uint8_t attr = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class TestPc {
 public:
  explicit TestPc(pc::MachineConfig config = {}) : m(WithVirtualTime(std::move(config))) {}

  pc::Machine m;

  pc::Bios& bios() { return m.bios(); }
  pc::BiosDataArea& bda() { return m.bios().dataArea(); }

  // Starts `body` as the boot program and makes it the task the machine runs.
  pc::Task& boot(std::function<void()> body, std::string name = "TEST") {
    pc::Task& task = m.tasks().createTask(std::move(name), std::move(body));
    m.setResumeTask(&task);
    return task;
  }
  pc::RunResult runUntilIdle() { return m.runUntilIdle(); }
  pc::RunResult runTicks(uint64_t count) { return m.runTicks(count); }
  // Hands queued input to the BIOS from the test itself, without a program.
  void deliver() { m.deliverInterrupts(); }

  // Runs interrupt n in a task of its own until it returns. A call that is
  // left waiting for input nobody queued is ended and reported as an error.
  pc::Regs callInTask(uint8_t n, pc::Regs regs) {
    pc::Task& task = boot([this, n, &regs] { m.int86(n, regs); }, "CALL");
    if (runUntilIdle().stop != pc::RunStop::EXITED) {
      m.setResumeTask(nullptr);
      m.tasks().destroyTask(task);
      throw std::logic_error("the interrupt call did not return");
    }
    return regs;
  }

  // Keys, as the keyboard sends them: make and break codes, E0h before an
  // extended key.
  void press(uint8_t code, bool extended = false) {
    if (extended) m.keyboard().queue(0xE0);
    m.keyboard().queue(code);
  }
  void release(uint8_t code, bool extended = false) {
    if (extended) m.keyboard().queue(0xE0);
    m.keyboard().queue(uint8_t(code | 0x80));
  }
  void tap(uint8_t code, bool extended = false) {
    press(code, extended);
    release(code, extended);
  }
  // A key with a modifier (Shift, Ctrl, Alt) held around it.
  void chord(uint8_t modifier, uint8_t code, bool extended = false) {
    press(modifier);
    tap(code, extended);
    release(modifier);
  }
  // Types printable US-layout ASCII, with Left Shift around shifted characters
  // and Enter for '\r' or '\n'.
  void type(std::string_view text) {
    for (const char ch : text) {
      if (ch == '\r' || ch == '\n') {
        tap(scan::ENTER);
        continue;
      }
      const std::optional<pc::AsciiKey> key = pc::KeyForAscii(ch);
      if (!key) throw std::invalid_argument("no US-layout key types this character");
      if (key->shifted)
        chord(scan::LEFT_SHIFT, key->scan);
      else
        tap(key->scan);
    }
  }

  // Mouse events go through the mouse driver; m.mouse() is the seam.
  // A left click on a cell (rows and columns from 1): pressed for two ticks,
  // released for two, then run until idle.
  void click(int row, int col) {
    m.mouse().hostEvent(uint16_t(col - 1), uint16_t(row - 1), pc::MOUSE_LEFT);
    runTicks(2);
    m.mouse().hostEvent(uint16_t(col - 1), uint16_t(row - 1), 0);
    runTicks(2);
    runUntilIdle();
  }

  // The screen: cells of a page (the active one by default) of the text mode.
  uint8_t activePage() { return memory().read8(pc::Far{pc::BDA_SEGMENT, pc::bda::ACTIVE_PAGE}); }
  uint16_t columns() { return memory().read16(pc::Far{pc::BDA_SEGMENT, pc::bda::VIDEO_COLUMNS}); }
  uint32_t cellAddress(int row, int col, int page = -1) {
    const uint16_t segment =
        m.config().adapter == pc::Adapter::MDA ? pc::MONO_TEXT_SEGMENT : pc::COLOUR_TEXT_SEGMENT;
    const uint32_t p = page < 0 ? activePage() : uint32_t(page);
    return pc::Far{segment, 0}.linear() + p * pc::TEXT_PAGE_BYTES +
           (uint32_t(row - 1) * columns() + uint32_t(col - 1)) * 2;
  }
  Cell cell(int row, int col, int page = -1) {
    const uint32_t at = cellAddress(row, col, page);
    return {memory().read8(at), memory().read8(at + 1)};
  }
  // The characters of count cells from (row, col).
  std::string text(int row, int col, int count, int page = -1) {
    std::string out;
    for (int i = 0; i < count; ++i)
      out += char(memory().read8(cellAddress(row, col, page) + 2 * i));
    return out;
  }
  // A whole row's characters.
  std::string rowText(int row, int page = -1) { return text(row, 1, columns(), page); }
  // The BIOS cursor of a page, counted from 1.
  std::pair<int, int> cursor(int page = -1) {
    const uint32_t p = page < 0 ? activePage() : uint32_t(page);
    const uint16_t word =
        memory().read16(pc::Far{pc::BDA_SEGMENT, uint16_t(pc::bda::CURSOR_POSITIONS + 2 * p)});
    return {(word >> 8) + 1, (word & 0xFF) + 1};
  }

  // Memory.
  pc::Memory& memory() { return m.memory(); }
  uint8_t peek8(pc::Far at) { return memory().read8(at); }
  uint16_t peek16(pc::Far at) { return memory().read16(at); }
  uint32_t peek32(pc::Far at) { return memory().read32(at); }

  // The key words waiting in the BIOS buffer, head first.
  std::vector<uint16_t> bufferedKeys() { return m.bios().keyboard().waitingKeys(); }

 private:
  static pc::MachineConfig WithVirtualTime(pc::MachineConfig config) {
    config.time = pc::TimeMode::VIRTUAL;
    return config;
  }
};

}  // namespace support
