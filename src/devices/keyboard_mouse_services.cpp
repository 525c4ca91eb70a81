#include "devices/keyboard_mouse_services.h"

#include "devices/bios_data.h"
#include "pc/native_table.h"

namespace devices {
namespace {

constexpr uint8_t KEYBOARD_INTERRUPT = 0x16;
constexpr uint8_t MOUSE_INTERRUPT = 0x33;
constexpr int16_t CTRL_BREAK_SCAN = 0x46;

uint8_t ShiftState(pc::Machine& m) {
  pc::Regs r;
  r.setAh(0x02);
  m.int86(KEYBOARD_INTERRUPT, r);
  return r.al();
}

// Scan code of a key word; the Ctrl-Break entry 0000h reports 46h.
int16_t ScanOf(uint16_t key) {
  return key == 0 ? CTRL_BREAK_SCAN : int16_t(key >> 8);
}

}  // namespace

KeyboardMouseServices::KeyboardMouseServices(DeviceContext& context)
    : context_(context), repeat_(context) {}

bool KeyboardMouseServices::useExtended() const {
  pc::Memory& memory = context_.machine.memory();
  return memory.read8(ALT_KEYPAD) == 0 &&
         (memory.read8(KEYBOARD_FLAGS_3) & ENHANCED_KEYBOARD_BIT) != 0;
}

void KeyboardMouseServices::ReadKey(int16_t& shift, int16_t& scan, int16_t& ch) {
  pc::Machine& m = context_.machine;
  // Chosen once for both calls: a key that only the extended look can see would be skipped by the
  // standard take, which would then wait for another key.
  const bool extended = useExtended();
  pc::Regs look;
  look.setAh(extended ? 0x11 : 0x01);
  m.int86(KEYBOARD_INTERRUPT, look);
  // The zero flag means no key waits. Returning here keeps the take below from blocking.
  if (look.zero()) {
    shift = scan = ch = 0;
    return;
  }
  shift = ShiftState(m);
  pc::Regs take;
  take.setAh(extended ? 0x10 : 0x00);
  m.int86(KEYBOARD_INTERRUPT, take);
  scan = ScanOf(take.ax);
  ch = take.al();
}

void KeyboardMouseServices::ReadKeyAndMouse(int16_t& buttons, int16_t& left, int16_t& right,
                                            int16_t& shift, int16_t& scanOrColumn,
                                            int16_t& charOrRow) {
  pc::Machine& m = context_.machine;
  shift = ShiftState(m);
  pc::Regs look;
  look.setAh(useExtended() ? 0x11 : 0x01);
  m.int86(KEYBOARD_INTERRUPT, look);
  const bool keyWaits = !look.zero();
  scanOrColumn = keyWaits ? ScanOf(look.ax) : 0;
  charOrRow = keyWaits && look.al() != 0xE0 ? look.al() : 0;

  buttons = left = right = 0;
  if (keyWaits || !mouse().Found) return;
  pc::Regs mouse;
  mouse.ax = 3;
  m.int86(MOUSE_INTERRUPT, mouse);
  buttons = int16_t(mouse.bx);
  left = int16_t(mouse.bx & 1);
  right = int16_t(mouse.bx & 2);
  if (left != 0 || right != 0) {
    charOrRow = int16_t(mouse.dx / 8 + 1);
    scanOrColumn = int16_t(mouse.cx / 8 + 1);
  }
}

void KeyboardMouseServices::MouseReset(int16_t& present, int16_t& buttons) {
  pc::Machine& m = context_.machine;
  present = buttons = 0;
  mouse().Found = 0;
  const pc::Far driver = m.vector(MOUSE_INTERRUPT);
  if (driver.seg == 0) return;
  if (driver.off == 0 && m.memory().read8(driver) == pc::OPCODE_IRET) return;
  pc::Regs r;
  r.ax = 0;
  m.int86(MOUSE_INTERRUPT, r);
  if (r.ax == 0) return;
  present = int16_t(0xFFFF);
  buttons = int16_t(r.bx);
  mouse().Found = 1;
  mouse().PointerShown = 0;
}

void KeyboardMouseServices::MouseShow() {
  if (!mouse().Found || mouse().PointerShown) return;
  pc::Regs r;
  r.ax = 1;
  context_.machine.int86(MOUSE_INTERRUPT, r);
  mouse().PointerShown = 1;
}

void KeyboardMouseServices::MouseHide() {
  if (!mouse().Found || !mouse().PointerShown) return;
  pc::Regs r;
  r.ax = 2;
  context_.machine.int86(MOUSE_INTERRUPT, r);
  mouse().PointerShown = 0;
}

void KeyboardMouseServices::KeyRepeatInstall(int16_t rate, int16_t row, int16_t col, int16_t attr) {
  repeat_.Install(rate, row, col, attr);
}

void KeyboardMouseServices::KeyRepeatRemove() {
  repeat_.Remove();
}

}  // namespace devices
