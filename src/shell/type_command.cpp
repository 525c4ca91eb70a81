// TYPE: copies a file (or a device such as CON) to standard output, up to its
// end or the first Ctrl-Z.
#include <cstring>

#include "pc/dos/dos_error.h"
#include "shell/builtin_commands.h"
#include "shell/command_interpreter.h"
#include "shell/interpreter_memory.h"

namespace shell {

namespace {
constexpr uint8_t CTRL_Z = 0x1A;
constexpr uint16_t STANDARD_OUTPUT = 1;
}  // namespace

void Type(CommandInterpreter& shell, std::string_view arguments) {
  ProgramIo& io = shell.io();
  const std::string name(arguments.substr(0, arguments.find_first_of(" \t")));
  if (name.empty()) return io.printLine("Required parameter missing");
  // The name only borrows the file buffer: the open call needs it there, and the reads then
  // overwrite it.
  io.putText(FILE_BUFFER, name, FILE_BUFFER_BYTES);
  const pc::Regs opened = io.dos(0x3D00, 0, 0, FILE_BUFFER);
  if (opened.carry())
    return io.printLine(opened.ax == pc::DOS_ACCESS_DENIED ? "Access denied" : "File not found");
  const uint16_t handle = opened.ax;
  for (;;) {
    const pc::Regs read = io.dos(0x3F00, handle, FILE_BUFFER_BYTES, FILE_BUFFER);
    if (read.carry()) {
      io.printLine("Error reading file " + name);
      break;
    }
    // Only a count of zero means the end; a short read does not, since a device such as CON gives
    // a line at a time.
    if (read.ax == 0) break;
    uint16_t count = read.ax;
    bool end = false;
    for (uint16_t i = 0; i < count; ++i) {
      if (io.memory().read8(pc::Far{io.psp(), uint16_t(FILE_BUFFER + i)}) == CTRL_Z) {
        count = i;
        end = true;
        break;
      }
    }
    // A Ctrl-Z at offset 2 lets two bytes out; at offset 0 the write is skipped, because DOS takes
    // a write of zero bytes as a request to cut the file at its current position.
    if (count > 0) io.dos(0x4000, STANDARD_OUTPUT, count, FILE_BUFFER);
    if (end) break;
  }
  io.dos(0x3E00, handle);
}

}  // namespace shell
