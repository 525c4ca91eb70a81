#pragma once
// The resident machine's service to other processes of the same user: a Unix
// socket (mode 0600) in $XDG_RUNTIME_DIR, else in a private directory (0700)
// made under /tmp. Its address goes into the environment of every command the
// bridge starts, so that a TALLYPOP started there asks the resident copy
// whether it is installed, or asks it to leave memory. A connection carries
// one request line and one answer line. A peer of another user is closed
// unanswered. The names carry the process number ("tallypop-<pid>.sock", or
// "/tmp/tallypop-<pid>-XXXXXX"), so that a new socket first removes what
// copies killed outright left there: the user's own sockets (and private
// directories) of processes that no longer run.

#include <sys/types.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The environment variable that holds the socket's path.
inline constexpr std::string_view RESIDENT_SOCKET_ENV = "TALLYPOP_SOCKET";
// Requests, and their answers.
inline constexpr std::string_view ASK_PRESENT = "PRESENT";
inline constexpr std::string_view ASK_REMOVE = "REMOVE";
inline constexpr std::string_view ANSWER_INSTALLED = "INSTALLED";
inline constexpr std::string_view ANSWER_ABSENT = "ABSENT";
inline constexpr std::string_view ANSWER_REMOVED = "REMOVED";
inline constexpr std::string_view ANSWER_KEPT = "KEPT";  // the removal was refused

// Whether a peer with uid `peer` may use the service of a process owned by `owner`.
bool PeerAllowed(uid_t peer, uid_t owner);

class ResidentSocket {
 public:
  using Handler = std::function<std::string(std::string_view request)>;

  // `runtimeDir` is $XDG_RUNTIME_DIR (null or empty for none); `owner` is the
  // uid whose connections are answered. Throws std::runtime_error.
  explicit ResidentSocket(const char* runtimeDir, uid_t owner = ::geteuid());
  ~ResidentSocket();  // removes the socket and the private directory
  ResidentSocket(const ResidentSocket&) = delete;
  ResidentSocket& operator=(const ResidentSocket&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // Answers every connection waiting now without waiting for more; `handler`
  // turns a request into its answer.
  void serve(const Handler& handler);

 private:
  void answer(int peer, const Handler& handler) const;

  int fd_ = -1;
  uid_t owner_;
  std::string path_;
  std::string privateDir_;  // empty in $XDG_RUNTIME_DIR
};

// Sends `request` to the service at `path` and waits for the answer; nullopt
// when nobody listens there or the connection broke.
std::optional<std::string> AskResident(const std::string& path, std::string_view request);

}  // namespace console
