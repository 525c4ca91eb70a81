/*
 * Loads and saves a block of bytes as one file, in a folder that several copies may use at once.
 * Both directions first take a flock on a separate lock file, shared to load and exclusive to
 * save, and hold it until its Descriptor goes out of scope. Save fills a temporary file, flushes
 * it and renames it into place. Failed system calls come back as a text in `problem`.
 */
#include "host/kept_state_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace host {

namespace {

constexpr const char* FILE_NAME = "calculator.state";
// The lock needs a file that stays in place: a save replaces the state file, and a lock on the old
// one would not hold off a copy that opens the new one.
constexpr const char* LOCK_NAME = "calculator.lock";
constexpr std::chrono::milliseconds LOCK_RETRY{10};

std::string Reason(int error) {
  return std::strerror(error);
}

// A descriptor closed with its object.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Gives up ownership, so that the destructor does not close a number that may by then belong to
  // another open file.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Makes each missing folder of `dir` with mode 0700.
bool MakeDirectories(const std::filesystem::path& dir, std::string& problem) {
  std::filesystem::path made;
  // For /a/b this tries /, /a and /a/b. EEXIST is also the answer for a plain file of that name,
  // so the stat below checks for a folder.
  for (const std::filesystem::path& part : dir) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
      problem = made.string() + ": " + Reason(errno);
      return false;
    }
  }
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    problem = dir.string() + " is not a folder";
    return false;
  }
  return true;
}

// The folder's lock, shared or exclusive, waited for at most LOCK_WAIT.
bool Lock(const Descriptor& lock, int how, std::string& problem) {
  const auto deadline = std::chrono::steady_clock::now() + KeptStateFile::LOCK_WAIT;
  // LOCK_NB keeps flock from blocking, so that the deadline can be checked between tries.
  while (::flock(lock.get(), how | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      problem = errno == EWOULDBLOCK ? "another copy holds its lock" : Reason(errno);
      return false;
    }
    std::this_thread::sleep_for(LOCK_RETRY);
  }
  return true;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  for (size_t done = 0; done < bytes.size();) {
    // A write may take fewer bytes than asked: after 4 of 10, the next call asks for 6 from offset
    // 4.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno, yet the caller reports errno.
      if (n == 0) errno = EIO;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

}  // namespace

std::filesystem::path StateDirectory(const char* xdgStateHome, const char* home) {
  // A relative XDG_STATE_HOME is to be ignored.
  if (xdgStateHome != nullptr && xdgStateHome[0] == '/')
    return std::filesystem::path(xdgStateHome) / "tallypop";
  if (home != nullptr && home[0] != '\0')
    return std::filesystem::path(home) / ".local" / "state" / "tallypop";
  return {};
}

// path_ is built from directory_, so directory_ must stay declared first in the class.
KeptStateFile::KeptStateFile(std::filesystem::path directory)
    : directory_(std::move(directory)), path_(directory_ / FILE_NAME) {}

std::vector<uint8_t> KeptStateFile::Load(std::string& problem) const {
  problem.clear();
  // Without the folder there is no file, and nothing to lock.
  const Descriptor lock(
      ::open((directory_ / LOCK_NAME).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (lock.get() >= 0 && !Lock(lock, LOCK_SH, problem)) return {};
  // Not followed, and never waited on (a FIFO, a device).
  const Descriptor file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (file.get() < 0) {
    if (errno != ENOENT) problem = errno == ELOOP ? "is a symbolic link" : Reason(errno);
    return {};
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    problem = Reason(errno);
    return {};
  }
  if (!S_ISREG(info.st_mode)) {
    problem = "is not a regular file";
    return {};
  }
  // Checked before the buffer is allocated; a file of exactly MAX_BYTES still passes.
  if (size_t(info.st_size) > MAX_BYTES) {
    problem = "is too large for a state file (" + std::to_string(info.st_size) + " bytes)";
    return {};
  }
  std::vector<uint8_t> bytes(size_t(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = Reason(errno);
      return {};
    }
    // The file ended before the size fstat gave; the buffer is cut to what was read.
    if (n == 0) break;
    done += size_t(n);
  }
  bytes.resize(done);
  return bytes;
}

bool KeptStateFile::Save(std::span<const uint8_t> bytes, std::string& problem) const {
  problem.clear();
  if (!MakeDirectories(directory_, problem)) return false;
  const Descriptor lock(
      ::open((directory_ / LOCK_NAME).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.get() < 0) {
    problem = (directory_ / LOCK_NAME).string() + ": " + Reason(errno);
    return false;
  }
  if (!Lock(lock, LOCK_EX, problem)) return false;
  // In the same folder, because rename cannot cross file systems.
  std::string temporary = (directory_ / ".calculator.state.XXXXXX").string();
  Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));  // mode 0600
  if (file.get() < 0) {
    problem = Reason(errno);
    return false;
  }
  bool written =
      ::fchmod(file.get(), 0600) == 0 && WriteAll(file.get(), bytes) && ::fsync(file.get()) == 0;
  // Kept now, since the close below may overwrite errno.
  int error = errno;
  // A close can report a late write error; it counts only if nothing failed earlier, so the first
  // reason is kept.
  if (::close(file.release()) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && ::rename(temporary.c_str(), path_.c_str()) == 0) return true;
  if (written) error = errno;
  ::unlink(temporary.c_str());
  problem = Reason(error);
  return false;
}

}  // namespace host
