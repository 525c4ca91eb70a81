#include "pc/mouse.h"

#include <algorithm>
#include <limits>

#include "pc/machine.h"

namespace pc {

namespace {
constexpr uint16_t RESET_DONE = 0xFFFF;
constexpr uint8_t BUTTON_BITS = MOUSE_LEFT | MOUSE_RIGHT | MOUSE_MIDDLE;
constexpr uint16_t CELL_PIXELS = 8;

// The layout of the state buffer of functions 16h and 17h.
constexpr uint16_t STATE_SIGNATURE = 0x534D;
constexpr uint16_t AT_SIGNATURE = 0;
constexpr uint16_t AT_X = 2;
constexpr uint16_t AT_Y = 4;
constexpr uint16_t AT_CURSOR_FLAG = 6;
constexpr uint16_t AT_HANDLER = 8;
constexpr uint16_t AT_MASK = 12;
constexpr uint16_t AT_DRAWN = 14;
constexpr uint16_t AT_POINTER = 16;
constexpr uint16_t AT_UNDER = 20;
static_assert(AT_UNDER + 2 <= MOUSE_STATE_BYTES);

// The events a change of buttons makes: press and release bits per button.
uint16_t buttonEvents(uint8_t pressed, uint8_t released) {
  uint16_t events = 0;
  for (unsigned button = 0; button < 3; ++button) {
    if (pressed & (1u << button)) events |= uint16_t(MOUSE_LEFT_PRESSED << (2 * button));
    if (released & (1u << button)) events |= uint16_t(MOUSE_LEFT_RELEASED << (2 * button));
  }
  return events;
}

// The buttons whose press (or release) is among `events`.
uint8_t buttonsIn(uint16_t events, uint16_t firstEvent) {
  uint8_t buttons = 0;
  for (unsigned button = 0; button < 3; ++button)
    if (events & (firstEvent << (2 * button))) buttons |= uint8_t(1u << button);
  return buttons;
}
uint8_t pressesIn(uint16_t events) {
  return buttonsIn(events, MOUSE_LEFT_PRESSED);
}
uint8_t releasesIn(uint16_t events) {
  return buttonsIn(events, MOUSE_LEFT_RELEASED);
}
}  // namespace

const MouseDriver::FunctionEntry MouseDriver::FUNCTIONS[] = {
    {0x00, &MouseDriver::reset},       {0x01, &MouseDriver::show},
    {0x02, &MouseDriver::hide},        {0x03, &MouseDriver::positionAndButtons},
    {0x04, &MouseDriver::setPosition}, {0x0C, &MouseDriver::setHandler},
    {0x14, &MouseDriver::swapHandler}, {0x15, &MouseDriver::stateSize},
    {0x16, &MouseDriver::saveState},   {0x17, &MouseDriver::restoreState},
};

MouseDriver::MouseDriver(Machine& machine) : machine_(machine), pointer_(machine.memory()) {
  if (!machine_.config().mouse) return;
  present_ = true;
  const TextScreen start = screen();
  x_ = start.widthPixels() / 2;
  y_ = start.heightPixels() / 2;
  machine_.setVector(0x33, machine_.romRoutine([this](Regs& regs) { service(regs); }));
  machine_.addInputSource(this);
}

MouseDriver::~MouseDriver() = default;

void MouseDriver::service(Regs& regs) {
  for (const FunctionEntry& entry : FUNCTIONS)
    if (entry.number == regs.ax) (this->*entry.run)(regs);
}

TextScreen MouseDriver::screen() const {
  return TextScreen::current(machine_.memory(), machine_.config().adapter);
}

// Host side.

void MouseDriver::hostEvent(uint16_t col, uint16_t row, uint8_t buttons) {
  if (!present_) return;
  const HostState next{col, row, uint8_t(buttons & BUTTON_BITS)};
  // A move behind a move only updates the position, so that a program that
  // does not poll does not make the queue grow; button changes all stay.
  if (!queue_.empty()) {
    const uint8_t before = queue_.size() >= 2 ? queue_[queue_.size() - 2].buttons : buttons_;
    if (queue_.back().buttons == before && next.buttons == before) {
      queue_.back() = next;
      return;
    }
  }
  queue_.push_back(next);
}

bool MouseDriver::canDeliver() const {
  if (!present_ || inHandler_ || queue_.empty()) return false;
  // A click is a press the program sees down and a release it sees up: neither
  // is applied before the program has seen the one before it.
  const uint8_t released = buttons_ & ~queue_.front().buttons;
  const uint8_t pressed = queue_.front().buttons & ~buttons_;
  return (released & unseen_) == 0 && (pressed & unseenUp_) == 0;
}

void MouseDriver::deliver() {
  if (!canDeliver()) return;
  const HostState next = queue_.front();
  queue_.pop_front();
  const uint16_t oldX = x_, oldY = y_;
  moveTo(uint32_t{next.col} * CELL_PIXELS, uint32_t{next.row} * CELL_PIXELS);
  const uint8_t pressed = next.buttons & ~buttons_;
  const uint8_t released = buttons_ & ~next.buttons;
  buttons_ = next.buttons;
  unseen_ |= pressed;
  unseenUp_ = uint8_t((unseenUp_ & ~pressed) | released);
  uint16_t events = buttonEvents(pressed, released);
  if (x_ != oldX || y_ != oldY) events |= MOUSE_MOVED;
  updatePointer();
  if (events != 0) callHandler(events);
}

void MouseDriver::callHandler(uint16_t events) {
  if ((handler_.mask & events) == 0 || handler_.routine.isNull()) return;
  Regs regs;
  regs.ax = events;
  regs.bx = buttons_;
  regs.cx = x_;
  regs.dx = y_;
  // The driver is busy while the handler runs: no event is applied inside it.
  struct Busy {
    bool& flag;
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
  } busy{inHandler_};
  machine_.callFar(handler_.routine, regs);
  unseen_ &= ~pressesIn(handler_.mask & events);
  unseenUp_ &= ~releasesIn(handler_.mask & events);
}

// Position and pointer.

void MouseDriver::moveTo(uint32_t x, uint32_t y) {
  const TextScreen now = screen();
  x_ = uint16_t(std::min<uint32_t>(x, now.widthPixels() - 1u));
  y_ = uint16_t(std::min<uint32_t>(y, now.heightPixels() - 1u));
}

uint32_t MouseDriver::pointerCell() const {
  const TextScreen now = screen();
  const uint32_t col = std::min<uint32_t>(x_ / CELL_PIXELS, now.columns - 1u);
  const uint32_t row = std::min<uint32_t>(y_ / CELL_PIXELS, now.rows - 1u);
  return Far{now.segment, 0}.linear() + (row * now.columns + col) * 2;
}

void MouseDriver::updatePointer() {
  if (cursorFlag_ == 0 && screen().text && machine_.config().mousePointerPainted) {
    const uint32_t cell = pointerCell();
    // A program that wrote over the pointer's cell keeps what it wrote, and the
    // pointer is painted again over that.
    if (!pointer_.drawn() || pointer_.at() != cell || pointer_.overwritten()) pointer_.draw(cell);
  } else {
    pointer_.erase();
  }
}

// Interrupt 33h functions.

void MouseDriver::reset(Regs& regs) {
  cursorFlag_ = -1;
  updatePointer();
  const TextScreen now = screen();
  moveTo(now.widthPixels() / 2, now.heightPixels() / 2);
  handler_.mask = 0;
  unseen_ = 0;  // a click from before the reset holds nothing back
  unseenUp_ = 0;
  regs.ax = RESET_DONE;
  regs.bx = MOUSE_BUTTON_COUNT;
}

void MouseDriver::show(Regs&) {
  if (cursorFlag_ < 0) ++cursorFlag_;
  updatePointer();
}

void MouseDriver::hide(Regs&) {
  if (cursorFlag_ > std::numeric_limits<int16_t>::min()) --cursorFlag_;
  updatePointer();
}

void MouseDriver::positionAndButtons(Regs& regs) {
  regs.bx = buttons_;
  regs.cx = x_;
  regs.dx = y_;
  unseen_ &= ~buttons_;
  unseenUp_ &= buttons_;
}

void MouseDriver::setPosition(Regs& regs) {
  moveTo(regs.cx, regs.dx);
  updatePointer();
}

void MouseDriver::setHandler(Regs& regs) {
  handler_ = MouseHandler{Far{regs.es, regs.dx}, regs.cx};
}

void MouseDriver::swapHandler(Regs& regs) {
  const MouseHandler old = handler_;
  setHandler(regs);
  regs.cx = old.mask;
  regs.es = old.routine.seg;
  regs.dx = old.routine.off;
}

void MouseDriver::stateSize(Regs& regs) {
  regs.bx = MOUSE_STATE_BYTES;
}

void MouseDriver::saveState(Regs& regs) {
  Memory& memory = machine_.memory();
  const Far buffer{regs.es, regs.dx};
  memory.fill(buffer.linear(), MOUSE_STATE_BYTES, 0);
  memory.write16(buffer + AT_SIGNATURE, STATE_SIGNATURE);
  memory.write16(buffer + AT_X, x_);
  memory.write16(buffer + AT_Y, y_);
  memory.write16(buffer + AT_CURSOR_FLAG, uint16_t(cursorFlag_));
  memory.writeFar(buffer + AT_HANDLER, handler_.routine);
  memory.write16(buffer + AT_MASK, handler_.mask);
  memory.write16(buffer + AT_DRAWN, pointer_.drawn() ? 1 : 0);
  memory.write32(buffer + AT_POINTER, pointer_.at());
  memory.write16(buffer + AT_UNDER, pointer_.under());
}

// The buttons are the hardware's and stay as they are now; a buffer that
// this driver did not write is ignored.
void MouseDriver::restoreState(Regs& regs) {
  const Memory& memory = machine_.memory();
  const Far buffer{regs.es, regs.dx};
  if (memory.read16(buffer + AT_SIGNATURE) != STATE_SIGNATURE) return;
  moveTo(memory.read16(buffer + AT_X), memory.read16(buffer + AT_Y));
  cursorFlag_ = std::min<int16_t>(int16_t(memory.read16(buffer + AT_CURSOR_FLAG)), 0);
  handler_ = MouseHandler{memory.readFar(buffer + AT_HANDLER), memory.read16(buffer + AT_MASK)};
  const uint32_t drawnAt = memory.read32(buffer + AT_POINTER);
  if (memory.read16(buffer + AT_DRAWN) != 0 && cursorFlag_ == 0 && screen().text &&
      machine_.config().mousePointerPainted && drawnAt == pointerCell())
    pointer_.adopt(drawnAt, memory.read16(buffer + AT_UNDER));
  updatePointer();
}

}  // namespace pc
