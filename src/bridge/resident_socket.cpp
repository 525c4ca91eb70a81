/*
 * Listens on a Unix socket for the owner's processes, reads one request line from each connection
 * and sends back the handler's answer. The epoll descriptor gathers the listening socket, the
 * connections and a timer for the earliest receive deadline. Each serve() call makes one round: it
 * clears the timer, accepts who waits, reads and answers the peers in turn, and arms the timer
 * again. Its socket calls do not wait, so only the handler can hold it up.
 */
#include "bridge/resident_socket.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "pc/crash_removal.h"

namespace bridge {
namespace {

// Reads errno, so it must be called before another call can change it.
std::runtime_error Failure(const std::string& what) {
  return std::runtime_error("the resident service: " + what + ": " + std::strerror(errno));
}

sockaddr_un Address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    // No system call failed here, so errno is set by hand for Failure's text.
    errno = ENAMETOOLONG;
    throw Failure(path);
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// Sends what fits now; false when not all of it went.
bool SendNow(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

// Whether the peer has closed its end: it no longer waits for an answer.
bool HungUp(int fd) {
  pollfd p{fd, POLLIN, 0};
  // A peer that only shut down its sending side does not raise POLLHUP, and still counts as
  // waiting.
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)) != 0;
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
  // Nine digits always fit a 32-bit pid_t; a tenth is not `end` and gives 0. With '.',
  // "tallypop-1234.sock" gives 1234.
  for (; digits < name.size() && name[digits] >= '0' && name[digits] <= '9' && digits < 9; ++digits)
    pid = pid * 10 + (name[digits] - '0');
  if (digits == 0 || digits >= name.size() || name[digits] != end) return 0;
  return pid;
}

bool Ended(pid_t pid) {
  // Signal 0 only tests for existence. EPERM means the process runs under another user, so only
  // ESRCH counts as ended. PidIn's 0 must not reach kill(), where it means the caller's own
  // process group.
  return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool OwnSocket(const std::string& path, uid_t owner) {
  // lstat looks at the name itself, so a symbolic link to a socket does not count.
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == owner;
}

// What copies killed outright (SIGKILL) left: sockets, and their private
// directories, named after a process that no longer runs.
void RemoveLeftOvers(const std::string& runtimeDir, uid_t owner) {
  // An empty `runtimeDir` selects /tmp, where private directories are looked for; elsewhere only
  // sockets are.
  const std::string dir = runtimeDir.empty() ? "/tmp" : runtimeDir;
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    const std::string path = dir + "/" + entry->d_name;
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

// Leaves -1 behind, so a second call does nothing.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

bool PeerAllowed(uid_t peer, uid_t owner) {
  // There is no exception for root: user 0 is refused unless it is the owner.
  return peer == owner;
}

bool PrivateDirectoryOf(const char* dir, uid_t owner) {
  struct stat st {};
  // The mode must be exactly 0700: 0755 fails, and so does 01700, as the mask keeps the special
  // bits.
  return dir != nullptr && *dir != '\0' && ::stat(dir, &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == owner && (st.st_mode & 07777) == 0700;
}

// Tries the runtime directory first, then a new directory under /tmp. The destructor does not run
// for a constructor that throws, so the catch block undoes what was done so far.
ResidentSocket::ResidentSocket(const char* runtimeDir, uid_t owner) : owner_(owner) {
  try {
    events_ = ::epoll_create1(EPOLL_CLOEXEC);
    timer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (events_ < 0 || timer_ < 0) throw Failure("epoll");
    // A runtime directory another user may write in could hold anything at
    // the socket's name: the private directory under /tmp is used instead.
    bool bound = false;
    if (PrivateDirectoryOf(runtimeDir, owner_)) {
      RemoveLeftOvers(runtimeDir, owner_);
      try {
        bindIn(runtimeDir, false);
        bound = true;
      } catch (const std::runtime_error&) {
        // A name too long for a socket address, say: /tmp holds it.
      }
    }
    if (!bound) {
      RemoveLeftOvers("", owner_);
      std::string dir = "/tmp/" + std::string(PREFIX) + std::to_string(::getpid()) + "-XXXXXX";
      // mkdtemp writes the chosen name over the X's in place and creates the directory for its
      // owner alone.
      if (::mkdtemp(dir.data()) == nullptr) throw Failure("/tmp");
      privateDir_ = dir;
      bindIn(dir, true);
    }
    for (const int fd : {fd_, timer_}) {
      epoll_event event{};
      event.events = EPOLLIN;
      event.data.fd = fd;
      if (::epoll_ctl(events_, EPOLL_CTL_ADD, fd, &event) != 0) throw Failure("epoll");
    }
  } catch (...) {
    // bindIn sets `fd_` only on success, so `path_` is then a socket made here. It goes before its
    // directory, since rmdir needs an empty one.
    if (fd_ >= 0) ::unlink(path_.c_str());
    if (!privateDir_.empty()) ::rmdir(privateDir_.c_str());
    CloseFd(fd_);
    CloseFd(timer_);
    CloseFd(events_);
    throw;
  }
  pc::crash_removal::KeepSocket(path_.c_str(), privateDir_.c_str());
}

void ResidentSocket::bindIn(const std::string& dir, bool privateDir) {
  const std::string path = privateDir ? dir + std::string(PRIVATE_SOCKET)
                                      : dir + "/" + std::string(PREFIX) +
                                            std::to_string(::getpid()) + std::string(SOCKET_SUFFIX);
  // Checked before a descriptor exists, so a path that is too long throws with nothing to close.
  const sockaddr_un address = Address(path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw Failure("socket");
  // A socket of an earlier process with this number is stale.
  struct stat old {};
  if (::lstat(path.c_str(), &old) == 0 && S_ISSOCK(old.st_mode)) ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // Built before the cleanup, as close() and unlink() may change errno.
    const std::runtime_error failure = Failure(path);
    ::close(fd);
    throw failure;
  }
  // Nobody can connect before listen(), so the mode is already narrowed when the first connection
  // comes.
  if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    const std::runtime_error failure = Failure(path);
    ::unlink(path.c_str());
    ::close(fd);
    throw failure;
  }
  fd_ = fd;
  path_ = path;
}

ResidentSocket::~ResidentSocket() {
  pc::crash_removal::KeepSocket("", "");
  for (Peer& peer : peers_) CloseFd(peer.fd);
  CloseFd(timer_);
  CloseFd(events_);
  CloseFd(fd_);
  ::unlink(path_.c_str());
  if (!privateDir_.empty()) ::rmdir(privateDir_.c_str());
}

void ResidentSocket::serve(const Handler& handler) {
  uint64_t expirations = 0;
  // An expiry left unread would keep the timer, and with it the epoll descriptor, readable.
  while (::read(timer_, &expirations, sizeof expirations) > 0) {
  }
  takeConnections(MonotonicMs());
  // A handler may run programs of the machine for a while: each peer is
  // looked at with the time of its own turn.
  for (size_t i = 0; i < peers_.size();) {
    if (readFrom(peers_[i], MonotonicMs(), handler)) {
      close(peers_[i]);
      // The next peer moves into this place, so `i` stays.
      peers_.erase(peers_.begin() + std::ptrdiff_t(i));
    } else {
      ++i;
    }
  }
  armTimer();
}

void ResidentSocket::takeConnections(uint64_t now) {
  for (;;) {
    const int peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (peer < 0) {
      // One connection that broke off while queued must not keep the others waiting.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // nobody else waits (EAGAIN), or nothing can be accepted now
    }
    ucred credentials{};
    socklen_t length = sizeof credentials;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = peer;
    // The kernel records these credentials when the peer connects, so the asker cannot choose
    // them. A peer refused here is closed without a word, which the client reports as NOT_TAKEN.
    if (::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        !PeerAllowed(credentials.uid, owner_) || peers_.size() >= WAITING_PEERS_MAX ||
        ::epoll_ctl(events_, EPOLL_CTL_ADD, peer, &event) != 0) {
      ::close(peer);
      continue;
    }
    // The time runs from the accept and is not extended by later bytes, so a slow sender cannot
    // hold a place.
    peers_.push_back(Peer{peer, {}, now + REQUEST_RECEIVE_MS});
  }
}

bool ResidentSocket::readFrom(Peer& peer, uint64_t now, const Handler& handler) const {
  // Room for the longest line with "\r\n".
  char bytes[REQUEST_MAX + 2];
  for (;;) {
    const ssize_t n = ::recv(peer.fd, bytes, sizeof bytes, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) return true;  // closed, or broken, before its line was complete
    const char* end = static_cast<const char*>(std::memchr(bytes, '\n', size_t(n)));
    peer.line.append(bytes, end ? size_t(end - bytes) : size_t(n));
    // One character more than REQUEST_MAX is let through for a '\r': 65 go on, 66 end the
    // connection. Once the '\r' is gone, the limit of 64 is checked again.
    if (peer.line.size() > REQUEST_MAX + 1) return true;
    if (end) {
      if (peer.line.ends_with('\r')) peer.line.pop_back();
      if (peer.line.size() <= REQUEST_MAX) answer(peer, handler);
      return true;
    }
  }
  // An incomplete line stays in `peer.line` for the next round. The time is checked after reading,
  // so a line that has arrived is still taken.
  return peer.untilMs <= now;
}

void ResidentSocket::answer(const Peer& peer, const Handler& handler) const {
  const std::optional<ResidentRequest> request = ParseRequest(peer.line);
  // Only a malformed line ends here without TAKEN; a well-formed one with an unknown word goes on
  // to the handler.
  if (!request) return;
  // Too late, or the asker gone: the request is dropped, never carried out.
  if (request->deadlineMs && MonotonicMs() + TAKE_MARGIN_MS >= *request->deadlineMs) return;
  if (HungUp(peer.fd)) return;
  // Sent before the handler runs, because its work may outlast the asker's first deadline. If it
  // cannot be sent, nothing is carried out.
  if (!SendNow(peer.fd, std::string(ANSWER_TAKEN) + "\n")) return;
  // The connection is closed by serve() afterwards, which tells the asker that the answer is
  // complete.
  SendNow(peer.fd, handler(*request) + "\n");
}

void ResidentSocket::close(Peer& peer) {
  ::epoll_ctl(events_, EPOLL_CTL_DEL, peer.fd, nullptr);
  // The epoll entry is removed first because closing alone would not end it while a duplicate of
  // the descriptor is open elsewhere.
  CloseFd(peer.fd);
}

void ResidentSocket::armTimer() {
  uint64_t first = 0;  // none
  for (const Peer& peer : peers_)
    if (first == 0 || peer.untilMs < first) first = peer.untilMs;
  // With the earliest deadline unchanged, the timer is already set and the system call is saved.
  if (first == armedMs_) return;
  armedMs_ = first;
  itimerspec due{};
  // 12345 ms becomes 12 s and 345000000 ns. With no peers both parts are 0, which disarms the
  // timer; a moment already past makes it fire at once.
  due.it_value.tv_sec = time_t(first / 1000);
  due.it_value.tv_nsec = long(first % 1000) * 1000000;
  ::timerfd_settime(timer_, TFD_TIMER_ABSTIME, &due, nullptr);
}

}  // namespace bridge
