#pragma once
// Text handed whole to the programs of the machine that take it so: a host
// program's terminal (the bridge), or the host itself for the program it booted
// (run once, the calculator's paste goes to its standard output). A program that
// takes text says so for its PSP; the host's is HOST_PSP, DOS's own process, which
// parents the program the host boots. Every other program receives text as keys in
// the BIOS keyboard buffer, as a PC program would.
//
// Text is a paste, or characters the user typed that no PC key makes (written to
// a command as they are, never between paste markers). Text from the user's
// terminal keeps its place among the keys typed around it: it is offered with a
// mark in the keyboard controller's queue, which holds back the keys typed after
// it, and it is due once the program has read every key typed before it. Text
// the machine makes (the calculator's result as it closes) goes ahead of the keys.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos/dos_layout.h"
#include "pc/keyboard_controller.h"

namespace pc {

inline constexpr uint16_t HOST_PSP = SYSTEM_PSP_SEGMENT;

struct HostText {
  enum class Kind : uint8_t { PASTE, TYPED };
  std::string text;
  Kind kind = Kind::PASTE;

  friend bool operator==(const HostText&, const HostText&) = default;
};

class PasteChannel {
 public:
  explicit PasteChannel(KeyboardController& keyboard) : keyboard_(keyboard) {}

  // `psp` takes text whole from now on, or no longer (what waits for it goes).
  void accept(uint16_t psp) { waiting_.try_emplace(psp); }
  void refuse(uint16_t psp);
  bool accepts(uint16_t psp) const { return waiting_.contains(psp); }

  // Hands `text` to `psp`, ahead of the keys waiting; false, and nothing kept,
  // when `psp` does not take text whole.
  bool offer(uint16_t psp, std::string_view text, HostText::Kind kind = HostText::Kind::PASTE);
  // The same for text from the user's terminal, in its place among the keys.
  bool offerInKeyOrder(uint16_t psp, std::string_view text, HostText::Kind kind);
  // The texts for `psp` that are due, oldest first; a text not yet due holds back
  // the texts after it.
  std::vector<HostText> take(uint16_t psp);

  // The host's clipboard: the whole text of every paste, whichever program takes
  // it and however, goes to the watcher the host set (none: it goes nowhere).
  using ClipboardWatcher = std::function<void(std::string_view)>;
  void watchClipboard(ClipboardWatcher watcher) { clipboard_ = std::move(watcher); }
  void copy(std::string_view text) const {
    if (clipboard_) clipboard_(text);
  }

 private:
  struct Waiting {
    HostText text;
    std::optional<KeyboardController::Mark> mark;  // its place among the keys
  };

  KeyboardController& keyboard_;
  std::map<uint16_t, std::vector<Waiting>> waiting_;
  ClipboardWatcher clipboard_;
};

}  // namespace pc
