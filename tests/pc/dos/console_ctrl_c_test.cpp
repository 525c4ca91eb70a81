// Ctrl-C at the console: the functions that check for it show "^C", a line
// end and call int 23h; when the handler returns the call starts again.
#include "dos_fixture.h"

namespace pc {
namespace {

constexpr uint16_t CTRL_C_KEY = 0x2E03;

class ConsoleCtrlCTest : public DosTest {};

TEST_F(ConsoleCtrlCTest, EachFunctionChecksOrPassesCtrlC) {
  struct Case {
    const char* what;
    uint8_t function;
    std::vector<uint16_t> keys;
    std::string result;  // AL, or the buffered line for 0Ah
    int breaks;
    std::string screen;
  };
  const Case cases[] = {
      {"01h reads on and echoes the next key", 0x01, {CTRL_C_KEY, 0x1E61}, "a", 1, "^C\r\na"},
      {"08h reads on without echo", 0x08, {CTRL_C_KEY, 0x1E61}, "a", 1, "^C\r\n"},
      {"07h returns it", 0x07, {CTRL_C_KEY}, "\x03", 0, ""},
      {"0Ah drops the text typed before it",
       0x0A,
       {0x3062, 0x2064, CTRL_C_KEY, 0x2E63, 0x1C0D},
       "c",
       1,
       "bd^C\r\nc\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    machine.reset();
    screen.clear();
    keys.assign(c.keys.begin(), c.keys.end());
    int breaks = 0;
    std::string result;
    const RunResult run = runProgram([&](Process&) {
      m().setVector(0x23, m().romRoutine([&](Regs&) { ++breaks; }));
      Regs r;
      r.setAh(c.function);
      r.ds = scratch;
      r.dx = 0;
      m().memory().write8(Far{scratch, 0}, 10);
      const Regs out = call(r);
      result = c.function == 0x0A ? peek(2, m().memory().read8(Far{scratch, 1}))
                                  : std::string(1, char(out.al()));
      return 0;
    });
    EXPECT_EQ(run.stop, RunStop::EXITED);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(breaks, c.breaks);
    EXPECT_EQ(screen, c.screen);
  }
}

}  // namespace
}  // namespace pc
