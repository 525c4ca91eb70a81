/*
 * Builds DOS's "deny all" on flock: such an open keeps an exclusive lock on its descriptor, while
 * other opens only probe with a shared lock and drop it. No request blocks, so a held file is
 * reported at once.
 */
#include "pc/dos/file_sharing.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pc {

namespace {

constexpr mode_t PRIVATE_MODE = 0600;

bool PrivateToUser(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 07777) == PRIVATE_MODE &&
         st.st_nlink == 1;
}

int Hold(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? EWOULDBLOCK : errno;
  }
  return 0;
}

}  // namespace

int CheckNotHeld(int fd) {
  while (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? EWOULDBLOCK : 0;  // a file system without locks holds nothing
  }
  ::flock(fd, LOCK_UN);
  return 0;
}

int ShareOpenedFile(int fd, uint8_t sharing) {
  // On failure the descriptor stays open, and closing it is up to the caller.
  if (sharing != SHARE_DENY_ALL) return CheckNotHeld(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  if (!PrivateToUser(st)) return EACCES;
  return Hold(fd);
}

int CreateHeldFile(const char* path, int flags, int& fd) {
  fd = ::open(path, flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, PRIVATE_MODE);
  if (fd < 0) return errno;
  // The umask may have taken bits away; the file is private from the start.
  const int error = ::fchmod(fd, PRIVATE_MODE) == 0 ? Hold(fd) : errno;
  // The error was saved before close can overwrite errno; callers get either a held descriptor or
  // -1.
  if (error != 0) {
    ::close(fd);
    fd = -1;
  }
  return error;
}

}  // namespace pc
