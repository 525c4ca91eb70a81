#pragma once
// The state a calculator that runs once keeps from one run to the next: its own
// image (the calculator's record, the status and tape rows it left in the window,
// the tape's place) behind a header with a version and a check, so that a damaged
// file, or one of another program or version, is never taken for it. The host
// reads and writes the bytes; the calculator checks them and lays them into its
// image at start-up, and leaves its image there when it ends.

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/calc_state.h"
#include "engine/fixed_text.h"
#include "lifecycle/tape_state.h"

namespace lifecycle {

// What the host hands over and gets back.
struct KeptState {
  std::vector<uint8_t> loaded;  // as the host read them; empty: there were none
  std::vector<uint8_t> saved;   // what the calculator left when it ended; empty: nothing
  std::string problem;          // why `loaded` was not used; empty when it was, or was empty
};

// The part of the program's state that is kept.
struct KeptImage {
  engine::CalcState calc;
  engine::FixedText<32> statusText, historyUpper, historyLower;
  TapeState tape;
};
static_assert(std::is_trivially_copyable_v<KeptImage>);

// Raised whenever what a kept image means changes while its size stays the same.
inline constexpr uint32_t KEPT_IMAGE_VERSION = 1;

std::vector<uint8_t> EncodeKeptImage(const KeptImage& image);

// Empty, with `image` filled, when `bytes` are an image this version wrote;
// otherwise what is wrong with them, in a few words ("damaged: ...").
std::string DecodeKeptImage(std::span<const uint8_t> bytes, KeptImage& image);

}  // namespace lifecycle
