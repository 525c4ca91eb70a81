#pragma once

#include <cstdint>
#include <string>

#include "engine/calc_state.h"
#include "pc/far.h"
#include "pc/memory.h"

namespace lifecycle {

// Checks the screen image store that LoadScreenImage read into WindowImages at `store`
// (bytesRead bytes of it came from the file) before any window is drawn from it: the
// store's size and directory, the five pictures within the store and within the bytes
// read, each at least the size of its rectangle (so are pictures 6 and 7, the run-once
// hints, when the file has them), and the complete window (picture 5)
// with its fields blank and every key of the key map drawn. Returns 0, or the store's
// error code for the first rule broken:
//   2  fewer than five pictures
//   3  a picture shorter than its rectangle
//   4  a picture without a place (offset 0, or inside the directory)
//   5  a store size below 1,024, or the directory or a picture ending beyond the store
//      or beyond the bytes read
//   11 picture 5 does not keep its fields blank or draw every key
int16_t CheckScreenImage(const pc::Memory& memory, pc::Far store, uint16_t bytesRead,
                         const engine::CalcState& s);

// The same check with the rule broken said in words, to follow the file's name: e.g.
// "is 100 bytes where this screen image needs at least 11210". Code 0 and no words
// for a store that passes.
struct ScreenImageVerdict {
  int16_t code = 0;
  std::string rule;
};
ScreenImageVerdict JudgeScreenImage(const pc::Memory& memory, pc::Far store, uint16_t bytesRead,
                                    const engine::CalcState& s);

}  // namespace lifecycle
