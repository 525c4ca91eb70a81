// The table of built-in commands, and the short ones.
#include "shell/builtin_commands.h"

#include <array>

#include "shell/command_interpreter.h"

namespace shell {

namespace {

constexpr uint8_t SCREEN_ROWS = 25;
constexpr uint8_t PLAIN_ATTRIBUTE = 0x07;

// Function 0Fh returns the column count in AH and the active page in BH. The blanked window runs
// from row 0, column 0 to row 24 and the last column, which is 79 on an 80-column screen.
// Scrolling leaves the cursor where it was, so a separate call moves it to the top left of that
// page.
void Cls(CommandInterpreter& shell, std::string_view) {
  ProgramIo& io = shell.io();
  pc::Regs mode;
  mode.setAh(0x0F);
  mode = io.video(mode);
  const uint8_t columns = mode.ah();
  const uint8_t page = mode.bh();
  pc::Regs scroll;
  scroll.ax = 0x0600;  // the whole window blank
  scroll.setBh(PLAIN_ATTRIBUTE);
  scroll.cx = 0;
  scroll.setDh(SCREEN_ROWS - 1);
  scroll.setDl(uint8_t(columns - 1));
  io.video(scroll);
  pc::Regs home;
  home.setAh(0x02);
  home.setBh(page);
  home.dx = 0;
  io.video(home);
}

void Echo(CommandInterpreter& shell, std::string_view arguments) {
  shell.io().printLine(arguments.empty() ? "ECHO is on" : arguments);
}

void Exit(CommandInterpreter& shell, std::string_view) {
  shell.RequestExit();
}

void Ver(CommandInterpreter& shell, std::string_view) {
  // The major version comes back in AL and the minor in AH; a minor of 0 after major 5 prints as
  // "5.00".
  const pc::Regs r = shell.io().dos(0x3000);
  const uint8_t minor = r.ah();
  shell.io().printLine("DOS Version " + Decimal(r.al()) + "." + (minor < 10 ? "0" : "") +
                       Decimal(minor));
}

constexpr std::array<BuiltIn, 7> BUILT_INS{{
    {"CLS", Cls},
    {"DIR", Dir},
    {"ECHO", Echo},
    {"EXIT", Exit},
    {"MEM", Mem},
    {"TYPE", Type},
    {"VER", Ver},
}};

}  // namespace

// The match is exact, so it relies on SplitCommandLine having upper-cased the word. The pointer
// refers to the constant table and stays valid.
const BuiltIn* FindBuiltIn(std::string_view word) {
  for (const BuiltIn& builtIn : BUILT_INS)
    if (builtIn.name == word) return &builtIn;
  return nullptr;
}

}  // namespace shell
