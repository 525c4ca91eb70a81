#include "kernel/swap_file_names.h"

#include "kernel/dos_call.h"

#include <iterator>

namespace kernel {

namespace {

constexpr uint16_t FILE_NOT_FOUND = 2;
constexpr uint16_t FILE_EXISTS = 80;
constexpr int LAST_NUMBER = 99;

// An empty directory stands for the current one: function 19h counts drives from 0, so 2 gives
// "C:\", and 47h supplies the path without a leading backslash. If 47h fails, the root of that
// drive is used.
std::string BaseDirectory(pc::Machine& machine, pc::Far scratch, std::string_view directory) {
  std::string base(directory);
  if (base.empty()) {
    const pc::Regs drive = Dos(machine, 0x1900);
    base = std::string(1, char('A' + drive.al())) + ":\\";
    pc::Regs dir;
    dir.ds = scratch.seg;
    dir.si = scratch.off;
    dir.dx = 0;
    dir = Dos(machine, 0x4700, dir);
    if (!dir.carry()) base += GetText(machine, scratch, 64);
  }
  if (base.empty() || base.back() != '\\') base += '\\';
  return base;
}

// Read and write, deny all: the open fails for a file that is not the user's
// own private one (access denied) and for one another machine holds (sharing
// violation), and while the handle is open nobody else opens the file.
constexpr uint8_t HELD_OPEN = 0x12;
constexpr uint16_t CREATE_NEW = 0x0010;  // fail if it exists, create if not

bool Close(pc::Machine& machine, uint16_t handle) {
  pc::Regs close;
  close.bx = handle;
  return !Dos(machine, 0x3E00, close).carry();
}

enum class Outcome : uint8_t { CHOSEN, NEXT, FAILED };

// Tries one candidate; a chosen one leaves its handle in `handle`.
Outcome TryName(pc::Machine& machine, pc::Far name, bool reuse, uint16_t& handle) {
  pc::Regs open;
  open.ds = name.seg;
  open.dx = name.off;
  open = Dos(machine, uint16_t(0x3D00 | HELD_OPEN), open);
  if (open.carry()) {
    if (open.ax != FILE_NOT_FOUND) return Outcome::NEXT;
    pc::Regs create;
    create.bx = HELD_OPEN;
    create.cx = 0;
    create.dx = CREATE_NEW;
    create.ds = name.seg;
    create.si = name.off;
    create = Dos(machine, 0x6C00, create);
    // Made by someone else since the open looked: not ours to take.
    if (create.carry()) return create.ax == FILE_EXISTS ? Outcome::NEXT : Outcome::FAILED;
    handle = create.ax;
    return Outcome::CHOSEN;
  }
  if (!reuse) return Close(machine, open.ax) ? Outcome::NEXT : Outcome::FAILED;
  // Reused: emptied by a write of 0 bytes at its start.
  pc::Regs empty;
  empty.bx = open.ax;
  empty.cx = 0;
  empty.ds = name.seg;
  empty.dx = name.off;
  if (Dos(machine, 0x4000, empty).carry()) {
    Close(machine, open.ax);
    return Outcome::FAILED;
  }
  handle = open.ax;
  return Outcome::CHOSEN;
}

}  // namespace

SwapFileChoice ChooseSwapFiles(pc::Machine& machine, pc::Far scratch, std::string_view directory,
                               std::string_view tag, bool reuse) {
  SwapFileChoice choice;
  const std::string base = BaseDirectory(machine, scratch, directory) + std::string(tag);
  struct Slot {
    std::string& name;
    uint16_t& handle;
  };
  Slot slots[] = {{choice.foreground, choice.foregroundHandle},
                  {choice.application, choice.applicationHandle}};
  int number = 0;
  for (size_t i = 0; i < std::size(slots); ++i) {
    for (;; ++number) {
      Outcome outcome = Outcome::FAILED;
      if (number <= LAST_NUMBER) {
        const std::string candidate = base + char('0' + number / 10) + char('0' + number % 10);
        PutText(machine, scratch, candidate, '\0');
        outcome = TryName(machine, scratch, reuse, slots[i].handle);
        if (outcome == Outcome::CHOSEN) slots[i].name = candidate;
      }
      if (outcome == Outcome::CHOSEN) {
        ++number;
        break;
      }
      if (outcome == Outcome::FAILED) {
        // The first file is let go; it stays, empty.
        if (i == 1) Close(machine, choice.foregroundHandle);
        choice.status = 10;
        return choice;
      }
    }
  }
  return choice;
}

}  // namespace kernel
