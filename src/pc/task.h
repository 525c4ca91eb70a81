#pragma once
// A task is one program of the machine (or the host's root context): a stackful
// coroutine with its own host stack. Exactly one task runs at a time; tasks
// change only by explicit switches inside machine calls (Machine::switchTo).
// Each task keeps its own interrupt flag and the registers a hardware
// interrupt finds in it.

#include <boost/context/fiber.hpp>
#include <cstddef>
#include <functional>
#include <string>

#include "pc/regs.h"

namespace pc {

class Machine;
class Scheduler;

class Task {
 public:
  using Body = std::function<void()>;

  const std::string& name() const { return name_; }
  bool started() const { return started_; }
  bool finished() const { return finished_; }
  bool isRoot() const { return root_; }

  // The registers a hardware interrupt finds when it arrives in this task
  // (segment registers and stack of the program that runs in it).
  const Regs& context() const { return context_; }
  // The exit code its end left (Machine::endTask).
  int exitCode() const { return exitCode_; }
  // While this task is popped up (Machine::popUp), the task its pop-up
  // interrupted, to which control returns when it sleeps or ends; nullptr
  // when it is not popped up, or if that task is gone.
  Task* interrupted() const { return interrupted_; }

 private:
  friend class Scheduler;
  friend class Machine;
  Task(std::string name, Body body, bool root)
      : name_(std::move(name)), body_(std::move(body)), root_(root) {}

  std::string name_;
  Body body_;
  bool root_ = false;
  bool started_ = false;
  bool finished_ = false;
  bool unwinding_ = false;
  Task* unwinder_ = nullptr;
  // Where an end (Scheduler::endCurrent) sends control; the root otherwise.
  Task* endsInto_ = nullptr;
  // The pop-up's frame: set by Machine::popUp, cleared when control returns.
  Task* interrupted_ = nullptr;
  Regs context_;
  int exitCode_ = 0;
  // The interrupt flag while the task is suspended; a new task starts with it on.
  bool interruptFlag_ = true;
  boost::context::fiber fiber_;
  // Stack bounds, for AddressSanitizer's fiber-switch annotations.
  const void* stackBottom_ = nullptr;
  size_t stackSize_ = 0;
};

// Thrown inside a task to unwind its stack when it is ended or destroyed.
// Guest code must let it pass: never catch (...) without rethrowing it.
struct TaskUnwind {};

}  // namespace pc
