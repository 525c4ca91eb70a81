#include "pc/crash_removal.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace pc::crash_removal {

namespace {

constexpr size_t PATH_BYTES = 4096;

struct Slot {
  volatile sig_atomic_t kept = 0;  // set once the name is whole
  std::array<char, PATH_BYTES> path{};
};
std::array<Slot, SLOTS> gSlots;

}  // namespace

int Keep(const char* path) {
  const size_t length = std::strlen(path);
  if (length == 0 || length >= PATH_BYTES) return -1;
  for (int i = 0; i < SLOTS; ++i) {
    Slot& slot = gSlots[size_t(i)];
    if (slot.kept) continue;
    std::memcpy(slot.path.data(), path, length + 1);
    slot.kept = 1;
    return i;
  }
  return -1;
}

void Forget(int slot) {
  if (slot >= 0 && slot < SLOTS) gSlots[size_t(slot)].kept = 0;
}

void RemoveAll() {
  for (Slot& slot : gSlots)
    if (slot.kept) unlink(slot.path.data());
}

}  // namespace pc::crash_removal
