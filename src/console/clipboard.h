#pragma once
// The terminal's clipboard: the xterm sequence (OSC 52) that sets it, the text
// in base64. Terminals that do not take it ignore it; in tmux, the
// set-clipboard option decides whether it reaches the outer terminal.

#include <string>
#include <string_view>

namespace console {

// ESC ] 52 ; c ; base64 BEL: sets the clipboard selection to `text`.
std::string ClipboardSequence(std::string_view text);

}  // namespace console
