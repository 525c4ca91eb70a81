// CLOCK [seconds]: draws the time and a tick counter in the top right corner of
// the screen on every tick, until a key (or for the seconds given). Before each
// drawing it checks that its last one is still on the screen, and at the end
// reports how often it was not.
#include <charconv>

#include "shell/machine_programs.h"
#include "shell/program_io.h"

namespace shell {

namespace {
constexpr uint8_t ROW = 0;
constexpr uint8_t COLUMN = 62;
constexpr uint8_t ATTRIBUTE = 0x1F;  // bright white on blue
constexpr unsigned MAX_SECONDS = 3600;

std::string TwoDigits(unsigned value) {
  return std::string(1, char('0' + value / 10 % 10)) + char('0' + value % 10);
}

struct Cursor {
  uint8_t page = 0;
  uint16_t position = 0;
};

Cursor SaveCursor(ProgramIo& io) {
  pc::Regs mode;
  mode.setAh(0x0F);
  const uint8_t page = io.video(mode).bh();
  pc::Regs r;
  r.setAh(0x03);
  r.setBh(page);
  return {page, io.video(r).dx};
}

void MoveCursor(ProgramIo& io, uint8_t page, uint16_t position) {
  pc::Regs r;
  r.setAh(0x02);
  r.setBh(page);
  r.dx = position;
  io.video(r);
}

void Draw(ProgramIo& io, uint8_t page, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    MoveCursor(io, page, uint16_t(ROW << 8 | (COLUMN + i)));
    pc::Regs r;
    r.setAh(0x09);
    r.setAl(uint8_t(text[i]));
    r.setBh(page);
    r.setBl(ATTRIBUTE);
    r.cx = 1;
    io.video(r);
  }
}

bool StillShown(ProgramIo& io, uint8_t page, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    MoveCursor(io, page, uint16_t(ROW << 8 | (COLUMN + i)));
    pc::Regs r;
    r.setAh(0x08);
    r.setBh(page);
    r = io.video(r);
    if (r.al() != uint8_t(text[i]) || r.ah() != ATTRIBUTE) return false;
  }
  return true;
}
}  // namespace

int ClockMain(pc::Process& process) {
  ProgramIo io(*process.machine, process.psp, 0x100, 0x100);
  const std::string tail = io.commandTail();
  unsigned seconds = 0;
  if (!tail.empty()) {
    const auto [end, error] = std::from_chars(tail.data(), tail.data() + tail.size(), seconds);
    if (error != std::errc() || seconds == 0 || seconds > MAX_SECONDS) {
      io.printLine("CLOCK: the time to run is 1 to 3600 seconds");
      return 1;
    }
  }
  const uint32_t runTicks = seconds * 182 / 10;
  const uint32_t start = io.ticks();
  uint32_t last = start - 1;
  std::string shown;
  unsigned changedUnder = 0;
  for (;;) {
    if (seconds == 0 && io.keyReady()) {
      io.readKey();
      break;
    }
    const uint32_t now = io.ticks();
    if (seconds != 0 && now - start >= runTicks) break;
    if (now == last) {
      if (seconds != 0) io.waitTicks(1);  // no key to poll: wait for the next tick
      continue;
    }
    last = now;
    const Cursor cursor = SaveCursor(io);
    if (!shown.empty() && !StillShown(io, cursor.page, shown)) ++changedUnder;
    const pc::Regs time = io.dos(0x2C00);
    shown = TwoDigits(time.ch()) + ":" + TwoDigits(time.cl()) + ":" + TwoDigits(time.dh()) + " " +
            Decimal(now - start, 7);
    Draw(io, cursor.page, shown);
    MoveCursor(io, cursor.page, cursor.position);
  }
  if (changedUnder) {
    io.printLine("CLOCK: its drawing was changed " + Decimal(changedUnder) + " times");
    return 1;
  }
  io.printLine("CLOCK: " + Decimal(io.ticks() - start) + " ticks drawn");
  return 0;
}

}  // namespace shell
