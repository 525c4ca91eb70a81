#pragma once
// A task is one program of the machine (or the host's root context): a stackful
// coroutine with its own host stack. Exactly one task runs at a time; tasks
// change only by explicit switches inside machine calls (Scheduler).

#include <boost/context/fiber.hpp>
#include <cstddef>
#include <functional>
#include <string>

#include "pc/regs.h"

namespace pc {

class Scheduler;

class Task {
 public:
  using Body = std::function<void()>;

  const std::string& name() const { return name_; }
  bool started() const { return started_; }
  bool finished() const { return finished_; }
  bool isRoot() const { return root_; }

  // Where control goes when the body returns or the task is ended.
  Task* returnTo = nullptr;
  // The registers a hardware interrupt finds when it arrives in this task
  // (segment registers and stack of the program that runs in it).
  Regs context;
  // Exit code left by the program that ran in the task.
  int exitCode = 0;

 private:
  friend class Scheduler;
  Task(std::string name, Body body, bool root)
      : name_(std::move(name)), body_(std::move(body)), root_(root) {}

  std::string name_;
  Body body_;
  bool root_ = false;
  bool started_ = false;
  bool finished_ = false;
  bool unwinding_ = false;
  Task* unwinder_ = nullptr;
  boost::context::fiber fiber_;
  // Stack bounds, for AddressSanitizer's fiber-switch annotations.
  const void* stackBottom_ = nullptr;
  size_t stackSize_ = 0;
};

// Thrown inside a task to unwind its stack when it is ended or destroyed.
// Guest code must let it pass: never catch (...) without rethrowing it.
struct TaskUnwind {};

}  // namespace pc
