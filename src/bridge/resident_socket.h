#pragma once
// The resident machine's service to other processes of the same user: a Unix
// socket (mode 0600) in $XDG_RUNTIME_DIR when that directory is the user's own
// with mode 0700, else in a private directory (0700) made under /tmp. Its
// address goes into the environment of every command the bridge starts, so
// that a TALLYPOP started there asks the resident copy whether it is
// installed, to install it, or to leave memory (bridge/resident_request.h).
// A peer of another user is closed unanswered.
//
// The machine never waits on a peer: connections are taken without blocking,
// each has a short time in all to send its request line, and what a peer
// sends is read as it arrives, between the machine's other work.
//
// The names carry the process number ("tallypop-<pid>.sock", or
// "/tmp/tallypop-<pid>-XXXXXX"), so that a new socket first removes what
// copies killed outright left there: the user's own sockets (and private
// directories) of processes that no longer run.

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/resident_request.h"

namespace bridge {

// How long a connection may take to send its request line, from when it is taken.
inline constexpr uint64_t REQUEST_RECEIVE_MS = 1000;
// Connections waiting for their request line at once; one more is closed at once.
inline constexpr size_t WAITING_PEERS_MAX = 16;
// A request is taken only this long before its asker's deadline, so that the
// asker reads TAKEN before it gives up.
inline constexpr uint64_t TAKE_MARGIN_MS = 100;

// Whether a peer with uid `peer` may use the service of a process owned by `owner`.
bool PeerAllowed(uid_t peer, uid_t owner);
// Whether `dir` is a directory of `owner` that nobody else may enter (mode 0700).
bool PrivateDirectoryOf(const char* dir, uid_t owner);

class ResidentSocket {
 public:
  // Turns a taken request into its answer: lines, the first one the answer's word.
  using Handler = std::function<std::string(const ResidentRequest& request)>;

  // `runtimeDir` is $XDG_RUNTIME_DIR (null or empty for none); `owner` is the
  // uid whose connections are answered. Throws std::runtime_error.
  explicit ResidentSocket(const char* runtimeDir, uid_t owner = ::geteuid());
  ~ResidentSocket();  // removes the socket and the private directory
  ResidentSocket(const ResidentSocket&) = delete;
  ResidentSocket& operator=(const ResidentSocket&) = delete;

  // Readable when there is work for serve: a new connection, bytes of a
  // request, or a connection whose time is up.
  int fd() const { return events_; }
  const std::string& path() const { return path_; }
  // Takes the connections waiting now, reads what their peers sent and
  // answers every complete request; returns without waiting for anything.
  void serve(const Handler& handler);
  // The connections whose request line has not arrived yet.
  size_t waitingPeers() const { return peers_.size(); }

 private:
  struct Peer {
    int fd = -1;
    std::string line;
    uint64_t untilMs = 0;
  };
  void bindIn(const std::string& dir, bool privateDir);
  void takeConnections(uint64_t now);
  // Reads what the peer sent; true when it is done with (answered or dropped).
  bool readFrom(Peer& peer, uint64_t now, const Handler& handler) const;
  void answer(const Peer& peer, const Handler& handler) const;
  void close(Peer& peer);
  void armTimer();

  int fd_ = -1;
  int events_ = -1;       // epoll of the socket, the peers and the timer
  int timer_ = -1;        // due when the first waiting peer's time is up
  uint64_t armedMs_ = 0;  // when it is due; 0: not armed
  uid_t owner_;
  std::string path_;
  std::string privateDir_;  // empty in $XDG_RUNTIME_DIR
  std::vector<Peer> peers_;
};

}  // namespace bridge
