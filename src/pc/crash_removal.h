#pragma once
// What goes with the process when it dies of a signal (a crash, or an ending
// signal that cannot wait for the orderly end): the swap files, which hold the
// screen under the pop-up, the resident socket and its private directory, and
// the process groups of bridged host commands. Everything is kept in fixed
// slots, so that a signal handler removes it with unlink, rmdir and kill alone.

namespace pc::crash_removal {

inline constexpr int SLOTS = 8;

// Keeps `path` (up to 4,095 bytes) for RemoveAll; the slot, or -1 when every
// slot is taken or the name is too long.
int Keep(const char* path);
// Forgets what slot `slot` keeps; -1 does nothing.
void Forget(int slot);
// A socket (and its private directory, or "") removed with the files; "" for
// none. Paths up to 255 bytes.
void KeepSocket(const char* path, const char* dir);
// The process group of a child (its leader's pid) killed with SIGKILL, and its
// removal from that list. At most 8 at once; more are not killed.
void KillChildGroup(int pid);
void ForgetChildGroup(int pid);
// Unlinks every file and the socket kept and kills the groups. Async-signal-safe.
void RemoveAll();

}  // namespace pc::crash_removal
