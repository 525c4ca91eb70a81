#pragma once
// The task operations, as DOS and the resident kernel see them: every program
// runs in a task of its own, and the interrupt flag belongs to the task (a
// switch keeps the leaving task's flag with it and restores the arriving
// one's). Programs, DOS and the kernel change tasks only through these calls;
// the machine implements them (Machine::tasks()).

#include <exception>
#include <functional>
#include <string>

#include "pc/regs.h"
#include "pc/task.h"

namespace pc {

class TaskControl {
 public:
  // A new task runs at its first switch, with interrupts enabled and `context`
  // as the registers a hardware interrupt finds in it; when its body returns
  // it ends into the root.
  virtual Task& createTask(std::string name, Task::Body body, const Regs& context) = 0;
  Task& createTask(std::string name, Task::Body body) {
    return createTask(std::move(name), std::move(body), Regs{});
  }
  virtual Task& currentTask() = 0;
  virtual Task& rootTask() = 0;
  virtual bool inRoot() const = 0;
  // Suspends the current task and runs `target` where it was suspended (or
  // starts it); returns when a task switches back.
  virtual void switchTo(Task& target) = 0;
  // A pop-up: runs the suspended `target` over the current task, which it
  // interrupts. The target keeps the current task in its pop-up frame
  // (Task::interrupted) and hands control back to exactly that task, through
  // returnFromPopUp or its end, however many pop-ups nest. Returns then. A
  // task that is popped up already, or lies under the current one, cannot be.
  virtual void popUp(Task& target) = 0;
  // In a popped-up task: control goes back to the task its pop-up interrupted;
  // returns at the task's next pop-up.
  virtual void returnFromPopUp() = 0;
  // Ends the current task: its stack unwinds and `next` runs on where it was
  // suspended (the root, if `next` has ended). The exit code stays with the
  // task.
  [[noreturn]] void endTask(Task& next, int exitCode = 0) {
    endCurrentTask(next, exitCode);
    std::terminate();  // endCurrentTask never returns
  }
  // Unwinds a suspended task's stack; it stays, finished, until reaped.
  virtual void destroyTask(Task& task) = 0;
  // Forgets an ended task; nobody may refer to it any more.
  virtual void reapTask(const Task& task) = 0;
  // Called for every task that ends (it returned, was ended or destroyed),
  // on that task's stack after it unwound: the machine says that a task
  // ended, nobody infers it.
  virtual void addTaskEndListener(std::function<void(Task&)> listener) = 0;

 protected:
  ~TaskControl() = default;
  // endTask's work: unwinds the current task's stack, so it never returns.
  virtual void endCurrentTask(Task& next, int exitCode) = 0;
};

}  // namespace pc
