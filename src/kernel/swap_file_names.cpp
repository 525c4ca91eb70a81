/*
 * Finds a name for the foreground file and then for the application file by probing numbered
 * candidates through DOS calls. DOS reads each candidate from the scratch buffer, and the
 * current-directory query writes its answer to the same buffer, so the base text is finished
 * before the first candidate goes in. A name is accepted only once its file has been created and
 * closed again, so both files exist when the status is 0.
 */
#include "kernel/swap_file_names.h"

#include "kernel/dos_call.h"

namespace kernel {

namespace {

constexpr uint16_t FILE_NOT_FOUND = 2;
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

bool CreateAndClose(pc::Machine& machine, pc::Far name) {
  pc::Regs create;
  create.ds = name.seg;
  create.dx = name.off;
  create.cx = 0;
  create = Dos(machine, 0x3C00, create);
  if (create.carry()) return false;
  pc::Regs close;
  close.bx = create.ax;
  return !Dos(machine, 0x3E00, close).carry();
}

// Tries one candidate; true when it is chosen, false to go on, with `failed`
// set when a create or close failed (which ends the search).
bool TryName(pc::Machine& machine, pc::Far name, bool reuse, bool& failed) {
  pc::Regs open;
  open.ds = name.seg;
  open.dx = name.off;
  open = Dos(machine, 0x3D00, open);
  if (open.carry()) {
    // Any other open error, such as access denied, means the name is unusable but not free, so the
    // search moves to the next number.
    if (open.ax != FILE_NOT_FOUND) return false;
    failed = !CreateAndClose(machine, name);
    return !failed;
  }
  pc::Regs close;
  close.bx = open.ax;
  if (Dos(machine, 0x3E00, close).carry()) {
    failed = true;
    return false;
  }
  if (!reuse) return false;
  // Creating an existing file cuts it to zero length, so a reused file starts empty.
  failed = !CreateAndClose(machine, name);
  return !failed;
}

}  // namespace

SwapFileChoice ChooseSwapFiles(pc::Machine& machine, pc::Far scratch, std::string_view directory,
                               std::string_view tag, bool reuse) {
  SwapFileChoice choice;
  const std::string base = BaseDirectory(machine, scratch, directory) + std::string(tag);
  std::string* slots[] = {&choice.foreground, &choice.application};
  int number = 0;
  for (std::string* slot : slots) {
    for (;; ++number) {
      if (number > LAST_NUMBER) {
        choice.status = 10;
        return choice;
      }
      const std::string candidate = base + char('0' + number / 10) + char('0' + number % 10);
      PutText(machine, scratch, candidate, '\0');
      bool failed = false;
      if (TryName(machine, scratch, reuse, failed)) {
        *slot = candidate;
        // The second slot starts one past the first one's number. With reuse set, it would
        // otherwise accept the file just created and both slots would share it.
        ++number;
        break;
      }
      if (failed) {
        choice.status = 10;
        return choice;
      }
    }
  }
  return choice;
}

}  // namespace kernel
