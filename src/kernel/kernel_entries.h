#pragma once
// The twelve entries through which the application talks to the resident
// kernel. Integer arguments are the application's 16-bit variables, passed by
// reference; the last one of an entry that reports a status is its StatusOut.

#include <cstdint>
#include <string_view>

namespace kernel {

inline constexpr int16_t STATUS_OK = 0;
inline constexpr int16_t STATUS_RESIDENT_COPY = 1;
inline constexpr int16_t STATUS_DOS_BUSY = 1;
inline constexpr int16_t STATUS_NOT_INSTALLED = 2;
inline constexpr int16_t STATUS_REMOVE_REFUSED = 7;
inline constexpr int16_t STATUS_NO_EXPANDED_MEMORY = 9;
inline constexpr int16_t STATUS_NO_SWAP_FILE = 10;
inline constexpr int16_t STATUS_DIRECTORY_TOO_LONG = 11;
inline constexpr int16_t STATUS_ALREADY_INSTALLED = -1;
inline constexpr int16_t STATUS_PASTE_AS_KEYS = 1;

class KernelEntries {
 public:
  virtual ~KernelEntries() = default;

  virtual void ProbeFreeMemory(int16_t& distance, int16_t& status) = 0;
  virtual void SetKernelScreenArea(int16_t sizeBytes) = 0;
  virtual void KeepScreenOnReturn() = 0;
  virtual void RegisterResidentCopy(std::string_view name, int16_t id, int16_t& status) = 0;
  virtual void SetSwapFileTag(std::string_view tag) = 0;
  virtual void AllowSwapFileReuse() = 0;
  virtual void UseDiskSwap(std::string_view directory, int16_t& status) = 0;
  virtual void UseDosMemory() = 0;
  virtual void UseExpandedMemory(int16_t& status) = 0;
  virtual void GoToSleep(int16_t& keyOrMode, int16_t& maskOrReason, int16_t& status) = 0;
  virtual void SetVideoMode(int16_t mode) = 0;
  virtual void RemoveFromMemory(int16_t& status) = 0;
  // Hands `text` whole to the program the calculator returns to, when that
  // program takes pastes so (a host program's terminal; the host, for a
  // program it ran once); status STATUS_PASTE_AS_KEYS when it does not, and
  // the paste is to be typed into the keyboard buffer.
  virtual void HandPaste(std::string_view text, int16_t& status) = 0;
};

}  // namespace kernel
