/*
 * Sends one request line over a Unix stream socket and gathers the answer's lines until the peer
 * closes. AskResident moves the reply's kind forward as the exchange advances: NO_SERVICE until
 * connected, NOT_TAKEN until TAKEN arrives, then UNFINISHED, and ANSWERED once the peer closes
 * after at least one answer line. Connecting and waiting for TAKEN share one deadline, and TAKEN
 * starts a second one.
 */
#include "bridge/resident_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bridge {
namespace {

// How often a connection is tried again while the machine's queue is full.
constexpr timespec CONNECT_RETRY{0, 20 * 1000 * 1000};

// Owns the descriptor, so every early return in AskResident closes it. A copy would close it
// twice.
class Connection {
 public:
  Connection() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
  ~Connection() {
    if (fd_ >= 0) ::close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

using Kind = ResidentReply::Kind;

// Connects by `untilMs`: NO_SERVICE when nobody listens, NOT_TAKEN when the
// machine's queue stayed full, ANSWERED for a connection.
Kind Connect(int fd, const sockaddr_un& address, uint64_t untilMs) {
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
      return Kind::ANSWERED;
    if (errno == EINTR) continue;
    // A full queue on a non-blocking Unix socket fails at once with EAGAIN and leaves nothing to
    // poll for, hence the timed retries.
    if (errno != EAGAIN) return Kind::NO_SERVICE;
    if (MonotonicMs() >= untilMs) return Kind::NOT_TAKEN;
    ::nanosleep(&CONNECT_RETRY, nullptr);
  }
}

}  // namespace

ResidentReply AskResident(const std::string& path, ResidentRequest request, uint64_t waitMs) {
  ResidentReply reply;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating zero must fit too, so a path as long as sun_path is already refused.
  if (path.empty() || path.size() >= sizeof address.sun_path) return reply;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  Connection connection;
  if (connection.fd() < 0) return reply;
  uint64_t untilMs = MonotonicMs() + waitMs;
  reply.kind = Connect(connection.fd(), address, untilMs);
  if (reply.kind != Kind::ANSWERED) return reply;
  reply.kind = Kind::NOT_TAKEN;
  // The machine gets the same moment this side waits for, so both give up on the same clock.
  request.deadlineMs = untilMs;
  const std::string line = FormatRequest(request) + "\n";
  if (::send(connection.fd(), line.data(), line.size(), MSG_NOSIGNAL) != ssize_t(line.size()))
    return reply;
  bool taken = false;
  std::string received;
  for (;;) {
    const uint64_t now = MonotonicMs();
    pollfd p{connection.fd(), POLLIN, 0};
    // Once the time is up, one last look: what arrived by then still counts.
    const int ready = ::poll(&p, 1, now < untilMs ? int(untilMs - now) : 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char bytes[512];
    const ssize_t n = ::recv(connection.fd(), bytes, sizeof bytes, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The answer carries no length or end mark: the close completes it.
      if (taken) reply.kind = Kind::ANSWERED;
      break;
    }
    received.append(bytes, size_t(n));
    // A line may arrive in pieces, so an unended rest stays in `received` for the next bytes.
    for (size_t end; (end = received.find('\n')) != std::string::npos; received.erase(0, end + 1)) {
      const std::string text = received.substr(0, end);
      if (!taken && text == ANSWER_TAKEN) {
        taken = true;
        reply.kind = Kind::UNFINISHED;
        // The new limit counts from now: TAKEN after 2900 of 3000 ms still leaves the full
        // ANSWER_WAIT_MS.
        untilMs = MonotonicMs() + ANSWER_WAIT_MS;
      } else if (taken) {
        reply.lines.push_back(text);
      }
    }
  }
  if (reply.kind == Kind::ANSWERED && reply.lines.empty()) reply.kind = Kind::UNFINISHED;
  return reply;
}

}  // namespace bridge
