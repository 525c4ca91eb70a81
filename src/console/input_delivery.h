#pragma once
// Decoded terminal input handed to the machine, as the terminal back end does it:
// keys into the keyboard controller, mouse reports to a sink (the mouse driver).
// A paste, and text typed that no PC key makes, go whole to the foreground program
// when it takes text so (the machine's paste channel: a bridged host command), in
// their place among the keys; else a paste is typed into the keyboard controller,
// which paces it into the BIOS buffer without losing a key, and typed text goes in
// as Alt + keypad codes, as far as code page 437 has its characters.
// While the machine's screen cannot be seen (the terminal is too small), no key is
// pressed, no mouse button either and no paste is taken: nothing acts unseen (the
// console's Ctrl+C is the way out).

#include <cstdint>
#include <functional>

#include "console/input_event.h"
#include "pc/machine.h"

namespace console {

using MouseSink = std::function<void(const MouseEvent&)>;

// Hands one event on; false for the end of input (the terminal is gone), which
// the caller acts on.
bool DeliverInput(pc::Machine& machine, const InputEvent& event, bool visible,
                  const MouseSink& mouseSink);

// A mouse report into the machine's mouse driver.
void MouseToMachine(pc::Machine& machine, const MouseEvent& event);

}  // namespace console
