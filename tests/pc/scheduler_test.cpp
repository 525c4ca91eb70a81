// Tasks: switching between stacks, suspension inside nested calls, unwinding.
#include "pc/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc {
namespace {

// Leaves "~name" in the log when it is destroyed, which makes the unwinding of a task's stack, and
// its order, visible to a test. The log is held by pointer, so it must outlive every frame that
// holds a Probe.
struct Probe {
  std::vector<std::string>* log;
  std::string name;
  ~Probe() { log->push_back("~" + name); }
};

TEST(Scheduler, TaskRunsAndReturnsToRoot) {
  Scheduler s;
  std::vector<std::string> log;
  Task& t = s.create("a", [&] { log.push_back("a ran"); });
  s.switchTo(t);
  EXPECT_TRUE(t.finished());
  EXPECT_TRUE(s.inRoot());
  EXPECT_EQ(log, std::vector<std::string>{"a ran"});
}

// A task suspended deep inside nested calls is resumed later from another
// task, at a different host stack depth, and continues where it was.
void Nested(int depth, Scheduler& s, Task& other, std::vector<std::string>& log) {
  if (depth == 0) {
    log.push_back("deep: suspend");
    s.switchTo(other);
    log.push_back("deep: resumed");
    return;
  }
  Nested(depth - 1, s, other, log);
}

TEST(Scheduler, SuspendedTaskResumesFromAnotherTask) {
  Scheduler s;
  std::vector<std::string> log;
  // A pointer, because b's body names a before a is created; it is set before the first switch, so
  // b never sees it null.
  Task* a = nullptr;
  Task& b = s.create("b", [&] {
    log.push_back("b: start");
    s.switchTo(*a);  // a resumes inside its nested frames
    log.push_back("b: back");
  });
  a = &s.create("a", [&] {
    Nested(20, s, b, log);
    log.push_back("a: done");
    // Ends a and resumes b after its own switch; b then logs "b: back" and returns to root, so
    // both are finished below.
    s.endCurrent(b);
  });
  s.switchTo(*a);
  EXPECT_TRUE(a->finished());
  EXPECT_TRUE(b.finished());
  EXPECT_EQ(log, (std::vector<std::string>{"deep: suspend", "b: start", "deep: resumed", "a: done",
                                           "b: back"}));
}

TEST(Scheduler, DestroyingASuspendedTaskUnwindsItsStack) {
  Scheduler s;
  std::vector<std::string> log;
  Task& t = s.create("t", [&] {
    Probe outer{&log, "outer"};
    {
      Probe inner{&log, "inner"};
      s.switchTo(s.root());
      log.push_back("never");
    }
  });
  s.switchTo(t);
  EXPECT_FALSE(t.finished());
  EXPECT_TRUE(log.empty());
  // The stack is unwound from the switch to root: inner goes before outer, and the line after the
  // switch never runs.
  s.destroy(t);
  EXPECT_EQ(log, (std::vector<std::string>{"~inner", "~outer"}));
}

TEST(Scheduler, EndCurrentUnwindsAndGoesToTheTaskItNames) {
  Scheduler s;
  std::vector<std::string> log;
  Task* parent = nullptr;
  std::vector<std::string> ended;
  // Hears both ways of ending: child through endCurrent, parent by returning from its body.
  s.setEndListener([&](Task& task) { ended.push_back(task.name()); });
  Task& child = s.create("child", [&] {
    Probe p{&log, "child frame"};
    // The child's frame is unwound before the parent goes on, hence "~child frame" comes first in
    // the log.
    s.endCurrent(*parent);
  });
  parent = &s.create("parent", [&] {
    s.switchTo(child);
    log.push_back("parent resumed");
  });
  s.switchTo(*parent);
  EXPECT_EQ(log, (std::vector<std::string>{"~child frame", "parent resumed"}));
  EXPECT_EQ(ended, (std::vector<std::string>{"child", "parent"}));
}

TEST(Scheduler, EscapedExceptionIsHandedToRoot) {
  Scheduler s;
  Task& t = s.create("t", [] { throw std::runtime_error("boom"); });
  s.switchTo(t);
  // The throw does not come out of switchTo; root collects it here.
  std::exception_ptr e = s.takeEscaped();
  ASSERT_TRUE(e);
  EXPECT_THROW(std::rethrow_exception(e), std::runtime_error);
}

TEST(Scheduler, DestructorUnwindsTasksLeftSuspended) {
  std::vector<std::string> log;
  {
    // The inner scope destroys the scheduler while the log still lives to be checked.
    Scheduler s;
    Task& t = s.create("t", [&] {
      Probe p{&log, "left"};
      s.switchTo(s.root());
    });
    s.switchTo(t);
    // Never switched to, so it has no frames to unwind, and destruction must not start its body.
    s.create("never started", [&] { log.push_back("must not run"); });
  }
  EXPECT_EQ(log, std::vector<std::string>{"~left"});
}

}  // namespace
}  // namespace pc
