/*
 * Records names and process groups in static arrays while the program runs, for RemoveAll to work
 * through inside a signal handler. Keep and KeepSocket write the text first and publish it last,
 * by a flag or by the first byte, so a handler that interrupts them skips a half-written name.
 * Nothing here locks.
 */
#include "pc/crash_removal.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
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
std::array<char, 256> gSocketPath{};
std::array<char, 256> gSocketDir{};
// Process groups of bridged children, 0 for a free slot.
std::array<volatile sig_atomic_t, 8> gChildGroups{};

void CopyName(std::array<char, 256>& into, const char* name) {
  // The first byte goes in last, so that a handler sees the whole name or none.
  const size_t length = std::min(std::strlen(name), into.size() - 1);
  into[0] = '\0';
  if (length > 1) std::memcpy(into.data() + 1, name + 1, length - 1);
  into[length] = '\0';
  if (length > 0) into[0] = name[0];
}

}  // namespace

int Keep(const char* path) {
  const size_t length = std::strlen(path);
  // The terminator needs a byte too, so a name of exactly 4,096 characters is already refused.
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

void KeepSocket(const char* path, const char* dir) {
  gSocketPath[0] = '\0';
  CopyName(gSocketDir, dir);
  CopyName(gSocketPath, path);
}

void KillChildGroup(int pid) {
  for (auto& slot : gChildGroups) {
    if (slot == 0) {
      slot = pid;
      return;
    }
  }
}

void ForgetChildGroup(int pid) {
  for (auto& slot : gChildGroups)
    if (slot == pid) slot = 0;
}

void RemoveAll() {
  for (Slot& slot : gSlots)
    if (slot.kept) unlink(slot.path.data());
  // The socket goes before its directory, because rmdir removes only an empty one.
  if (gSocketPath[0] != '\0') unlink(gSocketPath.data());
  if (gSocketDir[0] != '\0') rmdir(gSocketDir.data());
  // A negative pid addresses the whole group. Free slots must be skipped: kill with 0 would hit
  // the caller's own group.
  for (const sig_atomic_t group : gChildGroups)
    if (group > 0) kill(-pid_t(group), SIGKILL);
}

}  // namespace pc::crash_removal
