#pragma once
// A real, small file system for one test: a tmpfs of a given size mounted on a
// fresh directory, unmounted with the object. Mounting needs root (or the
// capability); without it `mounted()` is false and the test skips.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "support/temp_dir.h"

namespace support {

class SmallFilesystem {
 public:
  explicit SmallFilesystem(uint64_t bytes) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    mounted_ = ::mount("tallypop-test", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                       options.c_str()) == 0;
  }
  ~SmallFilesystem() {
    if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
  }
  SmallFilesystem(const SmallFilesystem&) = delete;
  SmallFilesystem& operator=(const SmallFilesystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::filesystem::path& path() const { return dir_.path(); }

  // Writes `name` until the file system has no room left; false if it never filled.
  bool Fill(const std::string& name) const {
    const int fd =
        ::open((dir_.path() / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string block(4096, 'x');
    for (size_t size = block.size(); size > 0; size /= 2)
      while (::write(fd, block.data(), size) == ssize_t(size)) {
      }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
  }

 private:
  TempDir dir_;
  bool mounted_ = false;
};

}  // namespace support
