#include "console/input_delivery.h"

#include <span>

#include "console/alt_keypad.h"
#include "console/input_decoder.h"
#include "pc/dos/dos.h"
#include "pc/mouse.h"

namespace console {
namespace {

constexpr uint8_t BREAK_BIT = 0x80;

bool IsPrefix(uint8_t code) {
  return code == 0xE0 || code == 0xE1;
}

// What reaches the keyboard while the window cannot be seen: no key is pressed
// (Esc too would act unseen: at the machine's prompt it cancels the line); every
// release passes, so that no Shift or Ctrl stays down in the machine. A prefix goes
// with the code after it.
InputEvent KeysWhileHidden(const InputEvent& event) {
  InputEvent kept;
  for (int i = 0; i < event.codeCount; ++i) {
    const bool prefixed = IsPrefix(event.codes[i]) && i + 1 < event.codeCount;
    const uint8_t code = event.codes[prefixed ? i + 1 : i];
    if ((code & BREAK_BIT) != 0) {
      if (prefixed) kept.push(event.codes[i]);
      kept.push(code);
    }
    if (prefixed) ++i;
  }
  return kept;
}

}  // namespace

bool DeliverInput(pc::Machine& machine, const InputEvent& event, bool visible,
                  const MouseSink& mouseSink) {
  switch (event.kind) {
    case InputEvent::Kind::KEYS: {
      const InputEvent keys = visible ? event : KeysWhileHidden(event);
      machine.keyboard().queue(std::span<const uint8_t>(keys.codes.data(), keys.codeCount));
      return true;
    }
    case InputEvent::Kind::MOUSE: {
      if (!mouseSink || event.mouse.wheel()) return true;  // the PC mouse has no wheel
      // Unseen, a report can release the buttons but never press one.
      MouseEvent report = event.mouse;
      if (!visible) report.buttons = MouseButtons{};
      mouseSink(report);
      return true;
    }
    case InputEvent::Kind::PASTE:
    case InputEvent::Kind::TEXT: {
      if (!visible) return true;
      const bool paste = event.kind == InputEvent::Kind::PASTE;
      // The foreground program is the one DOS runs now: the pop-up's own while it is up.
      const auto kind = paste ? pc::HostText::Kind::PASTE : pc::HostText::Kind::TYPED;
      if (machine.pastes().offerInKeyOrder(machine.dos().currentPsp(), event.text, kind))
        return true;
      machine.keyboard().queue(paste ? PasteKeyCodes(event) : AltKeypadCodes(event));
      return true;
    }
    case InputEvent::Kind::END_OF_INPUT:
      return false;
    case InputEvent::Kind::ATTRIBUTES:  // the terminal's own business
      return true;
  }
  return true;
}

void MouseToMachine(pc::Machine& machine, const MouseEvent& event) {
  const uint8_t buttons = uint8_t((event.buttons.left ? pc::MOUSE_LEFT : 0) |
                                  (event.buttons.right ? pc::MOUSE_RIGHT : 0) |
                                  (event.buttons.middle ? pc::MOUSE_MIDDLE : 0));
  machine.mouse().hostEvent(uint16_t(event.col), uint16_t(event.row), buttons);
}

}  // namespace console
