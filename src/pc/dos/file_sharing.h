#pragma once
// DOS's sharing modes on a host with other users and other machines. A file
// opened "deny all" is the user's alone: it is created with mode 0600 and
// opened only when it is the user's own regular file of mode 0600 with one
// link, and its open holds an exclusive flock for as long as the handle is
// open. Every other open, create or delete of a file held so fails with a
// sharing violation, whoever holds it: another machine in the same directory
// or another handle of this one.

#include <cstdint>

namespace pc {

inline constexpr uint8_t SHARE_COMPATIBILITY = 0;
inline constexpr uint8_t SHARE_DENY_ALL = 1;
inline constexpr uint8_t SHARE_DENY_NONE = 4;

// The sharing mode in bits 4-6 of an open mode.
inline constexpr uint8_t SharingOf(uint8_t openMode) {
  return uint8_t((openMode >> 4) & 0x07);
}

// Applies the sharing mode to a just opened regular file: 0, EACCES (deny all
// of a file that is not the user's private one) or EWOULDBLOCK (held).
int ShareOpenedFile(int fd, uint8_t sharing);
// 0 when no open holds the file "deny all", else EWOULDBLOCK.
int CheckNotHeld(int fd);
// Creates a new private file (O_EXCL, never through a link) and holds it as a
// "deny all" open does; 0 or an errno (EEXIST when the name exists).
int CreateHeldFile(const char* path, int flags, int& fd);

}  // namespace pc
