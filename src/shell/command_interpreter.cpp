/*
 * Reads command lines at a prompt and carries each out as a drive change, a built-in or a program
 * started through DOS. Run handles the start tail first, then loops over ReadLine and Execute
 * until exitRequested_ is set. The line buffer, the prompt flag and the blocks for starting a
 * program are all offsets in the interpreter's own PSP segment. ReadLine and the Ctrl-C handler
 * share the prompt flag; Execute and RunProgram leave their result in lastExitCode_, which Run
 * returns after a one-command start.
 */
#include "shell/command_interpreter.h"

#include <algorithm>

#include "pc/dos/dos.h"
#include "pc/dos/dos_error.h"
#include "pc/dos/exec_block.h"
#include "shell/builtin_commands.h"
#include "shell/command_line.h"
#include "shell/interpreter_memory.h"

namespace shell {

CommandInterpreter::CommandInterpreter(pc::Process& process)
    : io_(*process.machine, process.psp, TEXT_BUFFER, TEXT_BUFFER_BYTES) {}

int CommandInterpreter::Run() {
  // Only what it needs: the programs it starts get the rest.
  io_.keepParagraphs(INTERPRETER_PARAGRAPHS);
  // Cleared before the handler that reads it goes in, so a Ctrl-C during the start command draws
  // no prompt.
  io_.memory().write8(pc::Far{io_.psp(), AT_PROMPT}, 0);
  InstallBreakHandler();
  const StartCommand start = ParseStartTail(io_.commandTail());
  if (!start.command.empty()) {
    Execute(start.command);
    if (start.endAfter) return lastExitCode_;
  } else if (start.endAfter) {
    return 0;
  }
  // A blank line separates a command's output from the next prompt; an empty input line adds none.
  bool blankLineFirst = !start.command.empty();
  while (!exitRequested_) {
    if (blankLineFirst && !CursorAtHome()) io_.print("\r\n");
    io_.print(PROMPT);
    const std::string line = ReadLine();
    io_.print("\r\n");
    Execute(line);
    blankLineFirst = !SplitCommandLine(line).word.empty();
  }
  return 0;
}

// Ctrl-C at the prompt starts a new line under a new prompt; in a program the
// interpreter started, it goes on to the handler that was there before, which
// ends that program.
void CommandInterpreter::InstallBreakHandler() {
  pc::Machine& machine = io_.machine();
  // Function 35h returns the vector in ES:BX; it has to be read before 2523h below replaces it.
  const pc::Regs old = io_.dos(0x3523);
  const pc::Far previous{old.es, old.bx};
  // The handler keeps nothing of this object: it may be called after it is gone.
  pc::Machine* owner = &machine;
  const uint16_t psp = io_.psp();
  const pc::Far handler =
      machine.installNative(pc::Far{psp, BREAK_HANDLER}, [owner, psp, previous](pc::Regs& r) {
        ProgramIo io(*owner, psp, TEXT_BUFFER, TEXT_BUFFER_BYTES);
        if (io.dos(0x5100).bx != psp) return owner->callInterrupt(previous, r);
        // The flag is 1 only while ReadLine waits for input, so a Ctrl-C during a built-in prints
        // no prompt here.
        if (io.memory().read8(pc::Far{psp, AT_PROMPT})) io.print(PROMPT);
      });
  io_.dos(0x2523, 0, 0, handler.off);
}

// After CLS the prompt takes the top line.
bool CommandInterpreter::CursorAtHome() {
  pc::Regs mode;
  mode.setAh(0x0F);
  pc::Regs cursor;
  cursor.setAh(0x03);
  cursor.setBh(io_.video(mode).bh());
  // DH is the row and DL the column, so zero means the top left corner.
  return io_.video(cursor).dx == 0;
}

std::string CommandInterpreter::ReadLine() {
  pc::Memory& memory = io_.memory();
  const uint16_t psp = io_.psp();
  // Function 0Ah takes the room in byte 0, returns the count in byte 1 and puts the text from byte
  // 2. The room includes the carriage return, which the count leaves out, hence at most LINE_ROOM
  // - 1 characters.
  memory.write8(pc::Far{psp, LINE_BUFFER}, LINE_ROOM);
  memory.write8(pc::Far{psp, uint16_t(LINE_BUFFER + 1)}, 0);
  memory.write8(pc::Far{psp, AT_PROMPT}, 1);
  io_.dos(0x0A00, 0, 0, LINE_BUFFER);
  memory.write8(pc::Far{psp, AT_PROMPT}, 0);
  const uint8_t count =
      std::min<uint8_t>(memory.read8(pc::Far{psp, uint16_t(LINE_BUFFER + 1)}), LINE_ROOM - 1);
  std::string line;
  for (uint8_t i = 0; i < count; ++i)
    line.push_back(char(memory.read8(pc::Far{psp, uint16_t(LINE_BUFFER + 2 + i)})));
  return line;
}

void CommandInterpreter::Execute(std::string_view text) {
  const CommandLine line = SplitCommandLine(text);
  if (line.word.empty()) return;
  if (line.word.size() == 2 && line.word[1] == ':') {
    // The machine has one drive.
    if (line.word[0] != 'C') io_.printLine("Invalid drive specification");
    return;
  }
  // Built-ins are looked up first, so a program of the same name is not reached by that word.
  if (const BuiltIn* builtIn = FindBuiltIn(line.word)) {
    builtIn->run(*this, ArgumentText(line.tail));
    lastExitCode_ = 0;
    return;
  }
  RunProgram(line.word, line.tail);
}

void CommandInterpreter::RunProgram(const std::string& name, std::string_view tail) {
  // Name and tail share the PSP segment; an overlap would let one overwrite the other.
  static_assert(PROGRAM_NAME + NAME_ROOM <= COMMAND_TAIL);
  pc::Regs r = pc::PrepareExec(io_.memory(), io_.psp(), {PROGRAM_NAME, COMMAND_TAIL, EXEC_BLOCK},
                               name, tail);
  r = io_.dos(r);
  if (r.carry()) {
    switch (r.ax) {
      case pc::DOS_INSUFFICIENT_MEMORY:
        io_.printLine("Program too big to fit in memory");
        break;
      case pc::DOS_FILE_NOT_FOUND:
      case pc::DOS_PATH_NOT_FOUND:
      default:
        io_.printLine("Bad command or file name");
        break;
    }
    return;
  }
  // AL is the exit code; AH, how the program ended, is dropped.
  lastExitCode_ = io_.dos(0x4D00).al();
}

void RegisterCommandInterpreter(pc::Machine& machine) {
  machine.dos().registerProgram(std::string(COMMAND_INTERPRETER), [](pc::Process& process) {
    CommandInterpreter interpreter(process);
    return interpreter.Run();
  });
}

// A first command DIR gives the tail " /K DIR"; without one the tail is empty.
pc::Task& BootCommandInterpreter(pc::Machine& machine, std::string_view firstCommand) {
  const std::string tail = firstCommand.empty() ? "" : " /K " + std::string(firstCommand);
  return machine.dos().boot(std::string(COMMAND_INTERPRETER), tail);
}

}  // namespace shell
