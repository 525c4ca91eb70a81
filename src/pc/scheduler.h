#pragma once
// Owns the tasks and switches between them (Boost.Context fibers, with
// AddressSanitizer annotations around each switch).

#include <exception>
#include <list>
#include <memory>

#include "pc/task.h"

namespace pc {

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  Task& root() { return *root_; }
  Task& current() { return *current_; }
  bool inRoot() const { return current_ == root_; }

  // A new task; it starts running at its first switchTo. It returns to the
  // root unless returnTo is set.
  Task& create(std::string name, Task::Body body);
  // Suspends the current task and runs the target until someone switches back.
  void switchTo(Task& target);
  // Ends the current task: its stack unwinds and control goes to returnTo.
  [[noreturn]] void endCurrent();
  // Unwinds a suspended task's stack and forgets it; must not be the current one.
  void destroy(Task& task);

  // Unwinds every task that has not ended (but the current one).
  void destroyAll();

  // An exception that escaped a task's body, handed to the root to rethrow.
  std::exception_ptr takeEscaped();
  // The task that ended most recently (its body returned or it was ended).
  Task* lastEnded() const { return lastEnded_; }
  // Forgets ended tasks that nobody refers to any more.
  void reap(const Task& task);

 private:
  void run(Task& task);
  void startSwitch(void** fakeStack, Task& to);
  void finishSwitch(void* fakeStack);
  void release(Task& task);

  std::list<std::unique_ptr<Task>> tasks_;
  Task* root_ = nullptr;
  Task* current_ = nullptr;
  Task* switchingFrom_ = nullptr;
  Task* lastEnded_ = nullptr;
  std::exception_ptr escaped_;
};

}  // namespace pc
