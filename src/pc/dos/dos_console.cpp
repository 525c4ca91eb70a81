// Console I/O on the BIOS: keys from int 16h, output by int 10h teletype.
// Waiting for a key issues the idle interrupt 28h between polls of int 16h
// (with InDOS set, as it is during any DOS call). A BIOS poll that finds
// nothing halts the task until the next event, so DOS adds no wait of its own.
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace pc {

namespace {
constexpr uint32_t BIOS_ACTIVE_PAGE = 0x462;
constexpr uint8_t CTRL_C = 0x03, BACKSPACE = 0x08, BELL = 0x07, ESCAPE = 0x1B;
constexpr uint8_t TAB_WIDTH = 8;
constexpr uint8_t TEXT_ATTRIBUTE = 0x07;
constexpr uint16_t STRING_MAX = 0xFFFF;
}  // namespace

bool Dos::keyWaiting() {
  Regs r;
  r.setAh(0x01);
  machine_.int86(0x16, r);
  return !r.zero();
}

uint16_t Dos::takeKey() {
  Regs r;
  r.setAh(0x00);
  machine_.int86(0x16, r);
  return r.ax;
}

uint8_t Dos::waitChar() {
  if (pendingScan_) {
    const uint8_t scan = *pendingScan_;
    pendingScan_.reset();
    return scan;
  }
  do {
    Regs idle;
    machine_.int86(0x28, idle);
  } while (!keyWaiting());
  const uint16_t key = takeKey();
  // An extended key reads as 0, then its scan code on the next call.
  if (uint8_t(key) == 0) pendingScan_ = uint8_t(key >> 8);
  return uint8_t(key);
}

void Dos::checkCtrlC(uint8_t c) {
  if (c != CTRL_C) return;
  for (uint8_t shown : {'^', 'C', '\r', '\n'}) putChar(shown);
  Regs r;
  machine_.int86(0x23, r);  // the default handler ends the program
}

uint8_t Dos::readChar(bool echo, bool checkCtrlC) {
  for (;;) {
    const bool extended = pendingScan_.has_value();
    const uint8_t c = waitChar();
    if (checkCtrlC && c == CTRL_C && !extended) {
      this->checkCtrlC(c);
      continue;  // the handler returned: read on
    }
    if (echo && c != 0 && !extended) putChar(c);
    return c;
  }
}

void Dos::putChar(uint8_t c) {
  const uint8_t page = machine_.memory().read8(BIOS_ACTIVE_PAGE);
  if (c == '\t') {
    uint8_t column = cursorColumn();
    do putChar(' ');
    while (++column % TAB_WIDTH != 0);
    return;
  }
  Regs t;
  t.setAh(0x0E);
  t.setAl(c);
  t.setBh(page);
  t.setBl(TEXT_ATTRIBUTE);
  machine_.int86(0x10, t);
}

uint8_t Dos::cursorColumn() {
  Regs q;
  q.setAh(0x03);
  q.setBh(machine_.memory().read8(BIOS_ACTIVE_PAGE));
  machine_.int86(0x10, q);
  return q.dl();
}

uint8_t Dos::echoLineChar(uint8_t c) {
  if (c == '\t') {
    const uint8_t column = cursorColumn();
    putChar(c);
    return uint8_t(TAB_WIDTH - column % TAB_WIDTH);
  }
  // A control character shows as a caret and its letter, so that every
  // character of the line has cells that Backspace can take back.
  if (c < ' ') {
    putChar('^');
    putChar(uint8_t(c + '@'));
    return 2;
  }
  putChar(c);
  return 1;
}

std::string Dos::editLine(size_t maxChars) {
  std::string line;
  std::string cells;  // how many cells each character of the line took on screen
  for (;;) {
    const uint8_t c = readChar(false, false);
    if (c == 0) {
      waitChar();  // an extended key has no place in a line
    } else if (c == CTRL_C) {
      // A handler that returns has DOS start the call again: a new, empty line.
      checkCtrlC(c);
      line.clear();
      cells.clear();
    } else if (c == '\r') {
      putChar('\r');
      return line;
    } else if (c == BACKSPACE) {
      if (line.empty()) continue;
      line.pop_back();
      for (uint8_t n = uint8_t(cells.back()); n > 0; --n)
        for (uint8_t erase : {BACKSPACE, uint8_t(' '), BACKSPACE}) putChar(erase);
      cells.pop_back();
    } else if (c == ESCAPE) {
      // Cancels the line: DOS marks it and starts again below.
      for (uint8_t shown : {'\\', '\r', '\n'}) putChar(shown);
      line.clear();
      cells.clear();
    } else if (line.size() >= maxChars) {
      putChar(BELL);
    } else {
      line.push_back(char(c));
      cells.push_back(char(echoLineChar(c)));
    }
  }
}

void Dos::readCharEcho(Regs& r) {
  r.setAl(readChar(true, true));
}

void Dos::writeChar(Regs& r) {
  putChar(r.dl());
  r.setAl(r.dl());
}

void Dos::directConsole(Regs& r) {
  if (r.dl() != 0xFF) {
    putChar(r.dl());
    r.setAl(r.dl());
    return;
  }
  const bool ready = pendingScan_.has_value() || keyWaiting();
  r.setZero(!ready);
  r.setAl(ready ? waitChar() : 0);
}

void Dos::directInput(Regs& r) {
  r.setAl(readChar(false, false));
}

void Dos::inputNoEcho(Regs& r) {
  r.setAl(readChar(false, true));
}

void Dos::printString(Regs& r) {
  const Far at{r.ds, r.dx};
  for (uint32_t i = 0; i < STRING_MAX; ++i) {
    const uint8_t c = machine_.memory().read8(at + uint16_t(i));
    if (c == '$') break;
    putChar(c);
  }
  r.setAl('$');
}

void Dos::bufferedInput(Regs& r) {
  Memory& memory = machine_.memory();
  const Far buffer{r.ds, r.dx};
  const uint8_t max = memory.read8(buffer);
  if (max == 0) return;
  const std::string line = editLine(max - 1u);
  memory.write8(buffer + 1, uint8_t(line.size()));
  for (size_t i = 0; i < line.size(); ++i)
    memory.write8(buffer + uint16_t(2 + i), uint8_t(line[i]));
  memory.write8(buffer + uint16_t(2 + line.size()), '\r');
}

void Dos::inputStatus(Regs& r) {
  const bool ready = pendingScan_.has_value() || keyWaiting();
  r.setAl(ready ? 0xFF : 0x00);
}

void Dos::flushAndRead(Regs& r) {
  pendingScan_.reset();
  consoleLine_.clear();
  while (keyWaiting()) takeKey();
  switch (r.al()) {
    case 0x01:
      return readCharEcho(r);
    case 0x06:
      return directConsole(r);
    case 0x07:
      return directInput(r);
    case 0x08:
      return inputNoEcho(r);
    case 0x0A:
      return bufferedInput(r);
    default:
      return;
  }
}

}  // namespace pc
