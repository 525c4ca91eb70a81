#pragma once
// Pastes handed whole to the programs of the machine that take them so: a
// host program's terminal (the bridge), or the host itself for the program it
// booted (run once, the calculator's paste goes to its standard output). A
// program that takes pastes says so for its PSP; the host's is HOST_PSP, DOS's
// own process, which parents the program the host boots. Every other program
// receives a paste as keys in the BIOS keyboard buffer, as a PC program would.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos/dos_layout.h"

namespace pc {

inline constexpr uint16_t HOST_PSP = SYSTEM_PSP_SEGMENT;

class PasteChannel {
 public:
  // `psp` takes pastes whole from now on, or no longer (what waits for it goes).
  void accept(uint16_t psp) { waiting_.try_emplace(psp); }
  void refuse(uint16_t psp) { waiting_.erase(psp); }
  bool accepts(uint16_t psp) const { return waiting_.contains(psp); }

  // Hands `text` to `psp` as one paste; false, and nothing kept, when `psp`
  // does not take pastes whole.
  bool offer(uint16_t psp, std::string_view text);
  // The pastes waiting for `psp`, oldest first; none wait afterwards.
  std::vector<std::string> take(uint16_t psp);

  // The host's clipboard: the whole text of every paste, whichever program takes
  // it and however, goes to the watcher the host set (none: it goes nowhere).
  using ClipboardWatcher = std::function<void(std::string_view)>;
  void watchClipboard(ClipboardWatcher watcher) { clipboard_ = std::move(watcher); }
  void copy(std::string_view text) const {
    if (clipboard_) clipboard_(text);
  }

 private:
  std::map<uint16_t, std::vector<std::string>> waiting_;
  ClipboardWatcher clipboard_;
};

}  // namespace pc
