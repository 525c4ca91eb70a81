#pragma once
// Host files that go with the process when it dies of a signal (a crash, or an
// ending signal that cannot wait for the orderly end): the swap files, which hold
// the screen under the pop-up. Names are kept in fixed slots, so that a signal
// handler removes them with unlink alone.

namespace pc::crash_removal {

inline constexpr int SLOTS = 8;

// Keeps `path` (up to 4,095 bytes) for RemoveAll; the slot, or -1 when every
// slot is taken or the name is too long.
int Keep(const char* path);
// Forgets what slot `slot` keeps; -1 does nothing.
void Forget(int slot);
// Unlinks every file kept. Async-signal-safe.
void RemoveAll();

}  // namespace pc::crash_removal
