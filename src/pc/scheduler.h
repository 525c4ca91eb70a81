#pragma once
// Owns the tasks and switches between them (Boost.Context fibers, with
// AddressSanitizer annotations around each switch).

#include <exception>
#include <functional>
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

  // A new task; it starts running at its first switchTo. When its body
  // returns, control goes to the root.
  Task& create(std::string name, Task::Body body);
  // Suspends the current task and runs the target until someone switches back.
  void switchTo(Task& target);
  // Ends the current task: its stack unwinds and control goes to `next`
  // (the root if `next` has ended meanwhile).
  [[noreturn]] void endCurrent(Task& next);
  // Unwinds a suspended task's stack; must not be the current one. The task
  // stays, finished, until it is reaped.
  void destroy(Task& task);

  // Unwinds every task that has not ended (but the current one).
  void destroyAll();

  // Told of every task that ends (its body returned, it was ended or
  // destroyed), on that task's own stack after it unwound.
  void setEndListener(std::function<void(Task&)> listener) { endListener_ = std::move(listener); }

  // An exception that escaped a task's body, handed to the root to rethrow.
  std::exception_ptr takeEscaped();
  // Forgets an ended task; nobody may refer to it any more.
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
  std::function<void(Task&)> endListener_;
  std::exception_ptr escaped_;
};

}  // namespace pc
