// The resident machine's socket: where it is made and with what modes, that it
// is gone afterwards, that its owner's requests are answered and anyone
// else's connection is closed unanswered; that no peer makes it wait, and that
// a request whose asker has gone or given up is never carried out.
#include "bridge/resident_socket.h"

#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "bridge/resident_client.h"
#include "support/temp_dir.h"

namespace {

using bridge::ResidentReply;
using bridge::ResidentRequest;
using bridge::ResidentSocket;
using Kind = ResidentReply::Kind;
using namespace std::chrono_literals;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

ResidentRequest Ask(std::string_view word) {
  return ResidentRequest{std::string(word), {}, std::nullopt};
}

// Serves `socket` until `done` holds (bounded), recording each request taken.
// Every call of serve must come back at once, whatever the peers do.
std::vector<std::string> ServeUntil(ResidentSocket& socket, const std::function<bool()>& done,
                                    const std::string& answer,
                                    std::chrono::milliseconds limit = 5s) {
  std::vector<std::string> requests;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < end) {
    pollfd p{socket.fd(), POLLIN, 0};
    if (::poll(&p, 1, 10) <= 0) continue;
    const auto start = std::chrono::steady_clock::now();
    socket.serve([&](const ResidentRequest& request) {
      requests.push_back(bridge::FormatRequest(request));
      return answer;
    });
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms) << "serve waited on a peer";
  }
  return requests;
}

template <typename T>
std::function<bool()> Ready(std::future<T>& future) {
  return [&future] { return future.wait_for(0s) == std::future_status::ready; };
}

int Connect(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A second process: runs `body` and ends with what it returns.
pid_t Spawn(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return pid;
}

bool Ended(pid_t pid, int& status) {
  return ::waitpid(pid, &status, WNOHANG) == pid;
}

TEST(ResidentSocket, OnlyTheOwnersUidIsAllowed) {
  struct Case {
    uid_t peer, owner;
    bool allowed;
  };
  for (const Case c : {Case{1000, 1000, true}, Case{0, 1000, false}, Case{1001, 1000, false},
                       Case{1000, 0, false}, Case{0, 0, true}, Case{65534, 0, false}})
    EXPECT_EQ(bridge::PeerAllowed(c.peer, c.owner), c.allowed) << c.peer << " to " << c.owner;
}

TEST(ResidentSocket, RequestLinesCarryAWordAnArgumentAndADeadline) {
  struct Case {
    const char* line;
    std::optional<ResidentRequest> request;
  };
  const Case cases[] = {
      {"PRESENT", ResidentRequest{"PRESENT", "", std::nullopt}},
      {"INSTALL EMS", ResidentRequest{"INSTALL", "EMS", std::nullopt}},
      {"REMOVE BEFORE 12345", ResidentRequest{"REMOVE", "", 12345}},
      {"INSTALL DISK BEFORE 7", ResidentRequest{"INSTALL", "DISK", 7}},
      {"  PRESENT  ", ResidentRequest{"PRESENT", "", std::nullopt}},
      {"", std::nullopt},
      {"A B C", std::nullopt},
      {"REMOVE BEFORE 12x", std::nullopt},
      {"REMOVE BEFORE -1", std::nullopt},
      {"BEFORE 5", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bridge::ParseRequest(c.line), c.request) << c.line;
    if (c.request) {
      EXPECT_EQ(bridge::ParseRequest(bridge::FormatRequest(*c.request)), c.request);
    }
  }
}

TEST(ResidentSocket, InTheRuntimeDirectoryItIsPrivateAndRemovedAfterwards) {
  support::TempDir dir;
  ASSERT_EQ(ModeOf(dir.path()) & 07777, 0700u);
  std::string path;
  {
    ResidentSocket socket(dir.path().c_str());
    path = socket.path();
    EXPECT_EQ(std::filesystem::path(path).parent_path(), dir.path());
    EXPECT_TRUE(S_ISSOCK(ModeOf(path)));
    EXPECT_EQ(ModeOf(path) & 0777, 0600u);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Made by the private directory under /tmp: its parent is 0700 and goes with it.
void ExpectPrivateTmpSocket(const char* runtimeDir) {
  std::string path, parent;
  {
    ResidentSocket socket(runtimeDir);
    path = socket.path();
    parent = std::filesystem::path(path).parent_path();
    EXPECT_EQ(parent.rfind("/tmp/tallypop-", 0), 0u) << parent;
    EXPECT_EQ(ModeOf(parent) & 0777, 0700u);
    EXPECT_EQ(ModeOf(path) & 0777, 0600u);
    auto asked = std::async(std::launch::async,
                            [&] { return bridge::AskResident(path, Ask(bridge::ASK_PRESENT)); });
    ServeUntil(socket, Ready(asked), "INSTALLED");
    EXPECT_EQ(asked.get().lines, std::vector<std::string>{"INSTALLED"});
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(parent));
}

TEST(ResidentSocket, WithoutARuntimeDirectoryAPrivateDirectoryUnderTmpHoldsIt) {
  for (const char* none : {static_cast<const char*>(nullptr), "", "/nonexistent/run"}) {
    SCOPED_TRACE(none ? none : "(null)");
    ExpectPrivateTmpSocket(none);
  }
}

TEST(ResidentSocket, ARuntimeDirectoryOthersMayEnterIsNotUsed) {
  for (const mode_t mode : {01777, 0777, 0770, 0755, 0711, 02700}) {
    SCOPED_TRACE(mode);
    support::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), mode), 0);
    EXPECT_FALSE(bridge::PrivateDirectoryOf(dir.path().c_str(), ::geteuid()));
    ExpectPrivateTmpSocket(dir.path().c_str());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
  // 0700, but of another user.
  support::TempDir dir;
  EXPECT_FALSE(bridge::PrivateDirectoryOf(dir.path().c_str(), ::geteuid() + 1));
  EXPECT_TRUE(bridge::PrivateDirectoryOf(dir.path().c_str(), ::geteuid()));
}

// A second user of this system, made for the tests when there is none.
std::optional<uid_t> SecondUser() {
  constexpr const char* NAME = "tallypop-peer";
  if (const passwd* user = ::getpwnam(NAME)) return user->pw_uid;
  if (std::system("useradd --system --no-create-home --shell /usr/sbin/nologin tallypop-peer "
                  ">/dev/null 2>&1") != 0)
    return std::nullopt;
  if (const passwd* user = ::getpwnam(NAME)) return user->pw_uid;
  return std::nullopt;
}

TEST(ResidentSocket, ALinkAnotherUserPlantedInASharedRuntimeDirectoryIsLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  const std::optional<uid_t> peer = SecondUser();
  if (!peer) GTEST_SKIP() << "no second user could be made (useradd)";
  support::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
  // The name this process's socket would have there.
  const std::string planted =
      (dir.path() / ("tallypop-" + std::to_string(::getpid()) + ".sock")).string();
  const pid_t planter = Spawn([&] {
    if (::setgid(gid_t(*peer)) != 0 || ::setuid(*peer) != 0) return 2;
    return ::symlink("/etc/hostname", planted.c_str()) == 0 ? 0 : 3;
  });
  int status = 0;
  ::waitpid(planter, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ExpectPrivateTmpSocket(dir.path().c_str());
  struct stat st {};
  ASSERT_EQ(::lstat(planted.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(st.st_uid, *peer);
}

TEST(ResidentSocket, AStaleSocketOfTheSameNameIsReplaced) {
  support::TempDir dir;
  std::string path;
  {
    ResidentSocket first(dir.path().c_str());
    path = first.path();
    ResidentSocket second(dir.path().c_str());  // same process number, same name
    auto asked = std::async(std::launch::async,
                            [&] { return bridge::AskResident(path, Ask(bridge::ASK_PRESENT)); });
    EXPECT_EQ(ServeUntil(second, Ready(asked), "INSTALLED").size(), 1u);
    EXPECT_EQ(asked.get().kind, Kind::ANSWERED);
  }
}

// A socket left bound at `path` with no one listening, as a killed copy leaves it.
void LeaveSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  ::close(fd);
}

// The number of a process that has ended.
pid_t EndedPid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST(ResidentSocket, WhatAKilledCopyLeftIsRemovedAndNothingElse) {
  support::TempDir dir;
  const std::string ended = std::to_string(EndedPid());
  const std::string left = (dir.path() / ("tallypop-" + ended + ".sock")).string();
  const std::string running = (dir.path() / "tallypop-1.sock").string();  // init always runs
  const std::string other = (dir.path() / ("other-" + ended + ".sock")).string();
  const std::string notSocket = (dir.path() / ("tallypop-" + ended + "0.sock")).string();
  for (const std::string& path : {left, running, other}) LeaveSocket(path);
  {
    std::FILE* f = std::fopen(notSocket.c_str(), "w");
    std::fclose(f);
  }
  {
    ResidentSocket socket(dir.path().c_str());
    EXPECT_FALSE(std::filesystem::exists(left));
    for (const std::string& path : {running, other, notSocket})
      EXPECT_TRUE(std::filesystem::exists(path)) << path;
  }
  // Without a runtime directory: a private directory of an ended process under /tmp.
  const std::filesystem::path leftDir = "/tmp/tallypop-" + ended + "-abcdef";
  std::filesystem::create_directory(leftDir);
  LeaveSocket((leftDir / "resident.sock").string());
  {
    ResidentSocket socket(nullptr);
    EXPECT_FALSE(std::filesystem::exists(leftDir));
  }
  std::filesystem::remove_all(leftDir);
}

TEST(ResidentSocket, TheOwnersRequestIsTakenAndAnsweredLineByLine) {
  support::TempDir dir;
  ResidentSocket socket(dir.path().c_str());
  ResidentRequest install{std::string(bridge::ASK_INSTALL), "DISK", std::nullopt};
  auto asked =
      std::async(std::launch::async, [&] { return bridge::AskResident(socket.path(), install); });
  const std::vector<std::string> taken =
      ServeUntil(socket, Ready(asked), "LOADED\nTALLYPOP is Loaded\nUse the key");
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_TRUE(taken[0].starts_with("INSTALL DISK BEFORE ")) << taken[0];
  const ResidentReply reply = asked.get();
  EXPECT_EQ(reply.kind, Kind::ANSWERED);
  EXPECT_EQ(reply.lines, (std::vector<std::string>{"LOADED", "TALLYPOP is Loaded", "Use the key"}));
}

TEST(ResidentSocket, NobodyListeningIsNoService) {
  support::TempDir dir;
  EXPECT_EQ(bridge::AskResident(dir.path().string() + "/none.sock", Ask(bridge::ASK_PRESENT)).kind,
            Kind::NO_SERVICE);
  std::string gone;
  { gone = ResidentSocket(dir.path().c_str()).path(); }
  EXPECT_EQ(bridge::AskResident(gone, Ask(bridge::ASK_PRESENT)).kind, Kind::NO_SERVICE);
}

TEST(ResidentSocket, AnotherUsersConnectionIsClosedUnanswered) {
  support::TempDir dir;
  // Served for a uid that is not ours: our own connection is the stranger's.
  ResidentSocket socket(dir.path().c_str(), ::geteuid() + 1);
  auto asked = std::async(std::launch::async, [&] {
    return bridge::AskResident(socket.path(), Ask(bridge::ASK_PRESENT));
  });
  EXPECT_TRUE(ServeUntil(socket, Ready(asked), "INSTALLED").empty());
  EXPECT_EQ(asked.get().kind, Kind::NOT_TAKEN);
}

TEST(ResidentSocket, AProcessOfNobodyIsClosedUnanswered) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  constexpr uid_t NOBODY = 65534;
  support::TempDir dir;
  ResidentSocket socket(dir.path().c_str());
  // Let nobody reach the socket at all, so that only the uid check refuses it.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  ASSERT_EQ(::chmod(socket.path().c_str(), 0666), 0);
  // 0: connected, then closed unanswered; 1: answered; 3: could not connect.
  const pid_t child = Spawn([&] {
    if (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0) return 2;
    const int fd = Connect(socket.path());
    if (fd < 0) return 3;
    char reply[16];
    // The server may have closed already: a failed send is no answer, not a SIGPIPE.
    return ::send(fd, "PRESENT\n", 8, MSG_NOSIGNAL) == 8 && ::read(fd, reply, sizeof reply) > 0 ? 1
                                                                                                : 0;
  });
  int status = 0;
  EXPECT_TRUE(ServeUntil(
                  socket, [&] { return Ended(child, status); }, "INSTALLED")
                  .empty());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Peers that hold their connection without a whole line: a few bytes and no
// line end, nothing at all, or a byte now and then. Each ends 0 when the
// machine closed its connection (it read the end), 1 when it was answered.
int HoldingPeer(const std::string& path, const std::string& bytes, bool drip) {
  const int fd = Connect(path);
  if (fd < 0) return 3;
  for (const char ch : bytes) {
    if (::send(fd, &ch, 1, MSG_NOSIGNAL) != 1) break;
    if (drip) ::usleep(300 * 1000);
  }
  char reply[16];
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 10000) <= 0) return 4;
  return ::read(fd, reply, sizeof reply) > 0 ? 1 : 0;
}

TEST(ResidentSocket, NoPeerMakesTheMachineWait) {
  support::TempDir dir;
  ResidentSocket socket(dir.path().c_str());
  std::vector<pid_t> holders;
  for (int i = 0; i < 10; ++i)
    holders.push_back(Spawn([&] { return HoldingPeer(socket.path(), "PRE", false); }));
  holders.push_back(Spawn([&] { return HoldingPeer(socket.path(), "", false); }));
  holders.push_back(Spawn([&] { return HoldingPeer(socket.path(), "PRESENT\n", true); }));
  // They are all connected before the owner's request comes.
  ServeUntil(
      socket, [&] { return socket.waitingPeers() == holders.size(); }, "INSTALLED", 2s);
  ASSERT_EQ(socket.waitingPeers(), holders.size());
  auto asked = std::async(std::launch::async, [&] {
    return bridge::AskResident(socket.path(), Ask(bridge::ASK_PRESENT));
  });
  EXPECT_EQ(ServeUntil(socket, Ready(asked), "INSTALLED").size(), 1u);
  EXPECT_EQ(asked.get().lines, std::vector<std::string>{"INSTALLED"});
  // Each holder is closed unanswered once its time is up, the dripping one too.
  std::vector<int> statuses(holders.size(), -1);
  const auto allEnded = [&] {
    bool all = true;
    for (size_t i = 0; i < holders.size(); ++i)
      if (statuses[i] == -1 && !Ended(holders[i], statuses[i])) {
        statuses[i] = -1;
        all = false;
      }
    return all;
  };
  EXPECT_TRUE(ServeUntil(socket, allEnded, "INSTALLED").empty());
  for (size_t i = 0; i < holders.size(); ++i) {
    EXPECT_TRUE(WIFEXITED(statuses[i]) && WEXITSTATUS(statuses[i]) == 0)
        << "peer " << i << ": " << statuses[i];
  }
  EXPECT_EQ(socket.waitingPeers(), 0u);
}

TEST(ResidentSocket, MorePeersThanItKeepsWaitingAreClosedAtOnce) {
  support::TempDir dir;
  ResidentSocket socket(dir.path().c_str());
  std::vector<int> fds;
  for (size_t i = 0; i < bridge::WAITING_PEERS_MAX + 4; ++i) fds.push_back(Connect(socket.path()));
  socket.serve([](const ResidentRequest&) { return std::string("INSTALLED"); });
  EXPECT_EQ(socket.waitingPeers(), bridge::WAITING_PEERS_MAX);
  size_t closed = 0;
  for (const int fd : fds) {
    char byte = 0;
    closed += ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
    ::close(fd);
  }
  EXPECT_EQ(closed, 4u);
}

TEST(ResidentSocket, ARequestWhoseAskerIsGoneOrLateIsNotCarriedOut) {
  support::TempDir dir;
  ResidentSocket socket(dir.path().c_str());
  // An asker killed after its request was sent, before the machine got to it.
  const pid_t killed = Spawn([&] {
    const int fd = Connect(socket.path());
    ::send(fd, "REMOVE\n", 7, MSG_NOSIGNAL);
    ::pause();
    return 0;
  });
  // Askers whose deadline has passed, or comes too soon to be met.
  std::vector<int> late;
  for (const uint64_t deadline : {bridge::MonotonicMs() - 1, bridge::MonotonicMs() + 20}) {
    late.push_back(Connect(socket.path()));
    const std::string line = "REMOVE BEFORE " + std::to_string(deadline) + "\n";
    ASSERT_EQ(::send(late.back(), line.data(), line.size(), MSG_NOSIGNAL), ssize_t(line.size()));
  }
  std::this_thread::sleep_for(100ms);
  ::kill(killed, SIGKILL);
  ::waitpid(killed, nullptr, 0);
  int calls = 0;
  socket.serve([&](const ResidentRequest&) {
    ++calls;
    return std::string("REMOVED");
  });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(socket.waitingPeers(), 0u);
  for (const int fd : late) {
    char byte = 0;
    EXPECT_EQ(::recv(fd, &byte, 1, MSG_DONTWAIT), 0) << "answered";
    ::close(fd);
  }
}

TEST(ResidentSocket, AnAskerGivesUpOnAMachineThatDoesNotServeAndItIsNotCarriedOutLater) {
  support::TempDir dir;
  ResidentSocket socket(dir.path().c_str());
  // A second process asks while this machine serves nobody (it is stopped, or
  // its calculator is open); it gives up after its wait.
  const pid_t asker = Spawn([&] {
    const ResidentReply reply = bridge::AskResident(socket.path(), Ask(bridge::ASK_REMOVE), 300);
    return int(reply.kind);
  });
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 300 && !(ended = Ended(asker, status)); ++i)
    std::this_thread::sleep_for(10ms);
  if (!ended) {
    ::kill(asker, SIGKILL);
    ::waitpid(asker, &status, 0);
    FAIL() << "the asker still waited after 3 s";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), int(Kind::NOT_TAKEN));
  int calls = 0;
  socket.serve([&](const ResidentRequest&) {
    ++calls;
    return std::string("REMOVED");
  });
  EXPECT_EQ(calls, 0);
}

}  // namespace
