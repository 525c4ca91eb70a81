/*
 * Carries a one-line request and its one-line answer over a Unix stream socket, for both the
 * listening and the asking process. The constructor clears leftovers, binds, listens and registers
 * its paths for emergency removal. serve() then empties the queue of connections, compares each
 * peer's uid with the owner's and hands a match to answer(). The listening descriptor is
 * non-blocking so that serve() can return, while accepted peers block up to a receive timeout.
 * AskResident() is the client and shares the address and line helpers.
 */
#include "console/resident_socket.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "console/terminal_signals.h"

namespace console {
namespace {

// Bounds the answer as well, since AskResident reads it with the same ReadLine: a longer line is
// cut to its first 64 bytes.
constexpr size_t REQUEST_MAX = 64;
// How long an accepted peer may take to send its request.
constexpr timeval REQUEST_WAIT{1, 0};

// Takes the reason from errno, which is why Address() sets it by hand before it throws.
std::runtime_error Failure(const std::string& what) {
  return std::runtime_error("the resident service: " + what + ": " + std::strerror(errno));
}

sockaddr_un Address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path that just fills sun_path is refused too, as the copy below needs one more byte for the
  // terminating NUL.
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    throw Failure(path);
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a peer that has
    // gone into an error return instead of a SIGPIPE, which would end the process by default.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

// One line, without its line end; empty when the peer sent none.
std::string ReadLine(int fd) {
  std::string line;
  char ch = 0;
  while (line.size() < REQUEST_MAX) {
    const ssize_t n = ::read(fd, &ch, 1);
    if (n < 0 && errno == EINTR) continue;
    // End of stream, an error or the receive timeout also ends the line, and what came so far is
    // returned.
    if (n <= 0 || ch == '\n') break;
    line += ch;
  }
  return line;
}

constexpr std::string_view PREFIX = "tallypop-";
constexpr std::string_view SOCKET_SUFFIX = ".sock";
constexpr std::string_view PRIVATE_SOCKET = "/resident.sock";

// The process number that starts `name` after the prefix, ended by `end`; 0 for none.
pid_t PidIn(std::string_view name, char end) {
  if (!name.starts_with(PREFIX)) return 0;
  name.remove_prefix(PREFIX.size());
  pid_t pid = 0;
  size_t digits = 0;
  // Nine digits at most keep the number within a 32-bit pid_t; a tenth digit then fails the check
  // for `end`. "tallypop-1234.sock" with '.' gives 1234, as does "tallypop-1234-AbCdEf" with '-'.
  for (; digits < name.size() && name[digits] >= '0' && name[digits] <= '9' && digits < 9; ++digits)
    pid = pid * 10 + (name[digits] - '0');
  if (digits == 0 || digits >= name.size() || name[digits] != end) return 0;
  return pid;
}

bool Ended(pid_t pid) {
  // Signal 0 only probes. EPERM means that the process runs under another user, so ESRCH alone
  // counts as ended. A pid of 0, PidIn's "none", must not reach kill, where it means the caller's
  // own process group.
  return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool OwnSocket(const std::string& path, uid_t owner) {
  struct stat st {};
  // lstat examines the name itself, so a symbolic link to a socket does not count.
  return ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == owner;
}

// What copies killed outright (SIGKILL) left: sockets, and their private
// directories, named after a process that no longer runs.
void RemoveLeftOvers(const std::string& runtimeDir, uid_t owner) {
  const std::string dir = runtimeDir.empty() ? "/tmp" : runtimeDir;
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    const std::string path = dir + "/" + entry->d_name;
    // In the runtime directory the sockets lie directly in the listing; under /tmp each is inside
    // its private directory, which has to be emptied before rmdir can take it.
    if (!runtimeDir.empty()) {
      if (name.ends_with(SOCKET_SUFFIX) && Ended(PidIn(name, '.')) && OwnSocket(path, owner))
        ::unlink(path.c_str());
      continue;
    }
    struct stat st {};
    if (!Ended(PidIn(name, '-')) || ::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != owner)
      continue;
    const std::string socket = path + std::string(PRIVATE_SOCKET);
    if (OwnSocket(socket, owner)) ::unlink(socket.c_str());
    ::rmdir(path.c_str());  // only when nothing else is in it
  }
  ::closedir(listing);
}

}  // namespace

// The match is exact: root is refused as well unless the owner is root.
bool PeerAllowed(uid_t peer, uid_t owner) {
  return peer == owner;
}

ResidentSocket::ResidentSocket(const char* runtimeDir, uid_t owner) : owner_(owner) {
  const std::string pid = std::to_string(::getpid());
  const bool inRuntimeDir = runtimeDir != nullptr && *runtimeDir != '\0';
  RemoveLeftOvers(inRuntimeDir ? runtimeDir : "", owner_);
  if (inRuntimeDir) {
    path_ = std::string(runtimeDir) + "/" + std::string(PREFIX) + pid + std::string(SOCKET_SUFFIX);
  } else {
    std::string dir = "/tmp/" + std::string(PREFIX) + pid + "-XXXXXX";
    // mkdtemp replaces the X's in `dir` itself, so the final name is known only after the call.
    if (::mkdtemp(dir.data()) == nullptr) throw Failure("/tmp");
    privateDir_ = dir;
    path_ = dir + std::string(PRIVATE_SOCKET);
  }
  // The destructor does not run for a constructor that throws, so the descriptor and the directory
  // are released here.
  try {
    const sockaddr_un address = Address(path_);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw Failure("socket");
    // A socket of an earlier process with this number is stale.
    struct stat old {};
    // RemoveLeftOvers spares such a socket because its number now belongs to this running process,
    // and bind fails on a name that exists.
    if (::lstat(path_.c_str(), &old) == 0 && S_ISSOCK(old.st_mode)) ::unlink(path_.c_str());
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
      throw Failure(path_);
    // The mode is set before listen, as no connection succeeds until then.
    if (::chmod(path_.c_str(), 0600) != 0 || ::listen(fd_, SOMAXCONN) != 0) {
      ::unlink(path_.c_str());
      throw Failure(path_);
    }
  } catch (...) {
    if (fd_ >= 0) ::close(fd_);
    if (!privateDir_.empty()) ::rmdir(privateDir_.c_str());
    throw;
  }
  signals::SetEmergencyRemoval(path_.c_str(), privateDir_.c_str());
}

ResidentSocket::~ResidentSocket() {
  signals::SetEmergencyRemoval("", "");
  ::close(fd_);
  ::unlink(path_.c_str());
  // Comes after the unlink, because rmdir removes only an empty directory.
  if (!privateDir_.empty()) ::rmdir(privateDir_.c_str());
}

void ResidentSocket::serve(const Handler& handler) {
  for (;;) {
    const int peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) {
      // A signal or a peer that gave up while queued says nothing about the next connection, so
      // the loop goes on.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // nobody else waits (EAGAIN), or nothing can be accepted now
    }
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // The kernel supplies these credentials, not the peer. If they can't be read, the connection
    // is closed without an answer.
    if (::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
        PeerAllowed(credentials.uid, owner_))
      answer(peer, handler);
    ::close(peer);
  }
}

void ResidentSocket::answer(int peer, const Handler& handler) const {
  ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &REQUEST_WAIT, sizeof REQUEST_WAIT);
  const std::string request = ReadLine(peer);
  if (request.empty()) return;
  // A failed write is ignored: only this peer loses its answer. The answer should hold no line end
  // of its own, as the client stops reading at the first.
  WriteAll(peer, handler(request) + "\n");
}

std::optional<std::string> AskResident(const std::string& path, std::string_view request) {
  sockaddr_un address{};
  try {
    address = Address(path);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> answer;
  int connected = -1;
  do {
    connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (connected != 0 && errno == EINTR);
  if (connected == 0 && WriteAll(fd, std::string(request) + "\n")) {
    std::string line = ReadLine(fd);
    // An empty line counts as no answer, the same as a connection closed early.
    if (!line.empty()) answer = std::move(line);
  }
  ::close(fd);
  return answer;
}

}  // namespace console
