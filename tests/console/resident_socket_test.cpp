// The resident machine's socket: where it is made and with what modes, that it
// is gone afterwards, that its owner's requests are answered and anyone
// else's connection is closed unanswered.
#include "console/resident_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using console::ResidentSocket;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

// Serves `socket` until `done` is ready (bounded), recording each request.
template <typename T>
std::vector<std::string> ServeUntil(ResidentSocket& socket, std::future<T>& done,
                                    const std::string& answer) {
  std::vector<std::string> requests;
  for (int i = 0; i < 500 && done.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
       ++i) {
    pollfd p{socket.fd(), POLLIN, 0};
    if (::poll(&p, 1, 10) > 0)
      socket.serve([&](std::string_view request) {
        requests.emplace_back(request);
        return answer;
      });
  }
  return requests;
}

TEST(ResidentSocket, OnlyTheOwnersUidIsAllowed) {
  struct Case {
    uid_t peer, owner;
    bool allowed;
  };
  for (const Case c : {Case{1000, 1000, true}, Case{0, 1000, false}, Case{1001, 1000, false},
                       Case{1000, 0, false}, Case{0, 0, true}, Case{65534, 0, false}})
    EXPECT_EQ(console::PeerAllowed(c.peer, c.owner), c.allowed) << c.peer << " to " << c.owner;
}

TEST(ResidentSocket, InTheRuntimeDirectoryItIsPrivateAndRemovedAfterwards) {
  support::TempDir dir;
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

TEST(ResidentSocket, WithoutARuntimeDirectoryAPrivateDirectoryUnderTmpHoldsIt) {
  for (const char* none : {static_cast<const char*>(nullptr), ""}) {
    std::string path, parent;
    {
      ResidentSocket socket(none);
      path = socket.path();
      parent = std::filesystem::path(path).parent_path();
      EXPECT_EQ(parent.rfind("/tmp/", 0), 0u) << parent;
      EXPECT_EQ(ModeOf(parent) & 0777, 0700u);
      EXPECT_EQ(ModeOf(path) & 0777, 0600u);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(parent));
  }
}

TEST(ResidentSocket, AStaleSocketOfTheSameNameIsReplaced) {
  support::TempDir dir;
  std::string path;
  {
    ResidentSocket first(dir.path().c_str());
    path = first.path();
    ResidentSocket second(dir.path().c_str());  // same process number, same name
    auto asked = std::async(std::launch::async,
                            [&] { return console::AskResident(path, console::ASK_PRESENT); });
    EXPECT_EQ(ServeUntil(second, asked, "INSTALLED"), std::vector<std::string>{"PRESENT"});
    EXPECT_EQ(asked.get(), "INSTALLED");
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

TEST(ResidentSocket, TheOwnersRequestIsAnswered) {
  support::TempDir dir;
  ResidentSocket socket(dir.path().c_str());
  auto asked = std::async(std::launch::async,
                          [&] { return console::AskResident(socket.path(), console::ASK_REMOVE); });
  EXPECT_EQ(ServeUntil(socket, asked, "REMOVED"), std::vector<std::string>{"REMOVE"});
  EXPECT_EQ(asked.get(), "REMOVED");
}

TEST(ResidentSocket, NobodyListeningIsNoAnswer) {
  support::TempDir dir;
  EXPECT_EQ(console::AskResident(dir.path().string() + "/none.sock", console::ASK_PRESENT),
            std::nullopt);
  std::string gone;
  { gone = ResidentSocket(dir.path().c_str()).path(); }
  EXPECT_EQ(console::AskResident(gone, console::ASK_PRESENT), std::nullopt);
}

TEST(ResidentSocket, AnotherUsersConnectionIsClosedUnanswered) {
  support::TempDir dir;
  // Served for a uid that is not ours: our own connection is the stranger's.
  ResidentSocket socket(dir.path().c_str(), ::geteuid() + 1);
  auto asked = std::async(std::launch::async, [&] {
    return console::AskResident(socket.path(), console::ASK_PRESENT);
  });
  EXPECT_TRUE(ServeUntil(socket, asked, "INSTALLED").empty());
  EXPECT_EQ(asked.get(), std::nullopt);
}

TEST(ResidentSocket, AProcessOfNobodyIsClosedUnanswered) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  constexpr uid_t NOBODY = 65534;
  support::TempDir dir;
  ResidentSocket socket(dir.path().c_str());
  // Let nobody reach the socket at all, so that only the uid check refuses it.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  ASSERT_EQ(::chmod(socket.path().c_str(), 0666), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0) ::_exit(2);
    // 0: connected, then closed unanswered; 1: answered; 3: could not connect.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.path().c_str());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(3);
    char reply[16];
    // The server may have closed already: a failed send is no answer, not a SIGPIPE.
    ::_exit(::send(fd, "PRESENT\n", 8, MSG_NOSIGNAL) == 8 && ::read(fd, reply, sizeof reply) > 0
                ? 1
                : 0);
  }
  auto ended = std::async(std::launch::async, [child] {
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  });
  EXPECT_TRUE(ServeUntil(socket, ended, "INSTALLED").empty());
  const int status = ended.get();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
