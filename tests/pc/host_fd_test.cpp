// A host descriptor watched for a task: it wakes that task's wait for input
// and no other's.
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/test_pc.h"

namespace {

struct Pipe {
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  int fds[2] = {-1, -1};
};

TEST(HostFd, DataOnTheDescriptorWakesOnlyTheTaskWatchingIt) {
  support::TestPc pc;
  Pipe p;
  int reads = 0;
  pc::Task* other = nullptr;
  pc::Task& reader = pc.boot([&] {
    char byte;
    while (::read(p.fds[0], &byte, 1) == 1 && byte != 'q') {
      ++reads;
      pc.m.halt(pc::HaltReason::INPUT);
    }
  });
  pc.m.host().watchFd(p.fds[0], reader);
  ASSERT_EQ(write(p.fds[1], "a", 1), 1);
  EXPECT_EQ(pc.runUntilIdle().stop, pc::RunStop::IDLE);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(pc.m.host().fdsToWatch(), std::vector<int>{p.fds[0]});
  // Data waiting counts as input that arrived: the task runs again.
  ASSERT_EQ(write(p.fds[1], "b", 1), 1);
  EXPECT_EQ(pc.runUntilIdle().stop, pc::RunStop::IDLE);
  EXPECT_EQ(reads, 2);
  // Watched for another task, the descriptor is not waited on for this one,
  // and nothing on it keeps the machine from being idle.
  other = &pc.m.tasks().createTask("OTHER", [] {});
  pc.m.host().watchFd(p.fds[0], *other);
  EXPECT_TRUE(pc.m.host().fdsToWatch().empty());
  ASSERT_EQ(write(p.fds[1], "cc", 2), 2);
  EXPECT_EQ(pc.runUntilIdle().stop, pc::RunStop::IDLE);  // one look, then idle
  EXPECT_EQ(reads, 3);
  pc.m.host().unwatchFd(p.fds[0]);
  pc.m.host().watchFd(p.fds[0], reader);
  ASSERT_EQ(write(p.fds[1], "q", 1), 1);
  EXPECT_EQ(pc.runUntilIdle().stop, pc::RunStop::EXITED);
  EXPECT_EQ(reads, 4);
  pc.m.host().unwatchFd(p.fds[0]);
}

}  // namespace
