#pragma once
// The kernel's resident data: everything the kernel keeps from one call or
// interrupt to the next, placed in the program's own memory right above its
// PSP. It stays in memory with the resident part while the rest of the image
// is parked, and every copy of the program has its own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "kernel/kernel_settings.h"
#include "pc/far.h"

namespace kernel {

// What the keyboard, timer, idle and disk handlers share.
struct ActivationState {
  uint8_t hotKeyScan = 0;
  uint16_t hotKeyMask = 0;
  uint8_t request = 0;  // a pop-up is wanted and has not started
  uint8_t reason = 0;   // ACTIVATION_HOT_KEY or ACTIVATION_MARKER; 0 between pop-ups
  uint8_t hotKeyFlag = 0;
  uint8_t savedToggles = 0;
  uint16_t savedTail = 0;
  uint16_t settleTicks = 0;
  uint16_t busyWaitTicks = 0;
  uint8_t diskBusy = 0;
  uint8_t dosBusyPopUp = 0;
  uint8_t idlePopUp = 0;
  uint8_t timerBusy = 0;    // the timer handler's re-entry flag
  uint8_t popUpActive = 1;  // 1 until the program is resident
  pc::Far inDos{};
};

inline constexpr uint8_t ACTIVATION_HOT_KEY = 6;
inline constexpr uint8_t ACTIVATION_MARKER = 8;

// The DOS memory the application may allocate while popped up: blocks are
// handed out downward from the top of its image and freed all at once.
struct ImageHeap {
  uint16_t top = 0;
  uint16_t freeParagraphs = 0;
  uint16_t allocatedParagraphs = 0;
};

inline constexpr size_t SWAP_DIGEST_BYTES = 32;  // SHA-256
using SwapDigest = std::array<uint8_t, SWAP_DIGEST_BYTES>;

// The swap files, held open "deny all" from their naming to the removal, and
// a digest of what the kernel last wrote into each, so that a file changed
// while it was parked fails its read.
struct SwapFiles {
  bool held = false;
  uint16_t foregroundHandle = 0;
  uint16_t appHandle = 0;
  SwapDigest foregroundDigest{};
  SwapDigest appDigest{};
};

// What a pop-up knows of the interrupted program's memory in the swap area,
// for a swap that fails on the way: whether it is in the area now, whether
// its swap file holds it whole, and the span and signature of the memory
// blocks that began at the start of the area, which end outside it.
struct ForegroundMemory {
  bool inArea = true;
  bool parked = false;
  uint8_t chainSignature = 0;  // 'M' or 'Z'; 0 when the chain there was not sound
  uint16_t chainParagraphs = 0;
};

// Where the parked part of the image lies and what holds it.
struct SwapState {
  uint16_t start = 0;       // first segment of the swap area
  uint16_t paragraphs = 0;  // S
  uint16_t residentParagraphs = 0;
  bool active = false;
  uint16_t emsHandle = 0;
  uint16_t emsPages = 0;  // P
  SwapFiles files;
  ForegroundMemory foreground;
};

// The application's registers at its last GoToSleep call.
struct AppContext {
  uint16_t ds = 0, es = 0, bp = 0, ss = 0, sp = 0;
};

// Taken at each pop-up.
struct ScreenFacts {
  uint8_t mode = 0;
  uint8_t page = 0;
  uint16_t cursorShape = 0;
  uint16_t cursorPosition = 0;
  uint16_t pageOffset = 0;
  uint16_t videoSegment = 0;
  uint16_t statusPort = 0;
  uint8_t cursorStart = 0;
};

inline constexpr uint16_t MOUSE_BUFFER_BYTES = 1000;

struct ResidentData {
  KernelSettings settings;
  StartRecords records;
  ActivationState activation;
  // The vectors the handlers chain to, taken at installation.
  pc::Far previous08{}, previous09{}, previous13{}, previous25{}, previous26{}, previous28{};
  AppContext app;
  VectorSet appVectors;
  VectorSet foregroundVectors;
  MouseHandlerRecord appMouse{};
  MouseHandlerRecord foregroundMouse{};
  ScreenFacts screen;
  uint16_t foregroundPsp = 0;
  pc::Far savedDta{};
  pc::Far filterTarget{};  // the application's own vector 21h
  pc::Far replaced24{};    // the vector the critical-error handler replaced
  uint16_t criticalErrorCode = 0;
  uint8_t savedPicMask = 0;
  uint8_t busyIndicatorAttr = 0;
  uint8_t removalByRequest = 0;
  uint8_t removed = 0;                 // the application removed the program during its pop-up
  std::array<char, 24> removedText{};  // "removed from memory.$"
  ImageHeap heap;
  SwapState swap;
  std::array<uint8_t, MOUSE_BUFFER_BYTES> mouseState{};
};
static_assert(std::is_trivially_copyable_v<ResidentData>);

}  // namespace kernel
