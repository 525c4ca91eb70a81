// Functions 48h allocate, 49h free, 4Ah resize: the MCB chain on behalf of
// the current process.
#include "pc/dos/dos.h"
#include "pc/dos/dos_error.h"
#include "pc/regs.h"

namespace pc {

void Dos::allocateMemory(Regs& r) {
  const BlockResult result = chain_.allocate(r.bx, currentPsp_);
  if (result.error) {
    fail(r, result.error);
    r.bx = result.largest;
    return;
  }
  r.ax = result.segment;
}

void Dos::freeMemory(Regs& r) {
  if (const uint16_t error = chain_.free(r.es)) fail(r, error);
}

void Dos::resizeMemory(Regs& r) {
  const BlockResult result = chain_.resize(r.es, r.bx);
  if (result.error) {
    fail(r, result.error);
    if (result.error == DOS_INSUFFICIENT_MEMORY) r.bx = result.largest;
  }
}

}  // namespace pc
