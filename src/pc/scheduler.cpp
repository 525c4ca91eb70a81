#include "pc/scheduler.h"

#include <boost/context/protected_fixedsize_stack.hpp>

#include "pc/machine_fault.h"

// g++ names AddressSanitizer with a macro, clang (before 15) only as a feature.
#if defined(__SANITIZE_ADDRESS__)
#define TALLYPOP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALLYPOP_ASAN 1
#endif
#endif
#if defined(TALLYPOP_ASAN)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#define TALLYPOP_FIBER_ANNOTATIONS 1
#endif

namespace pc {

namespace ctx = boost::context;

namespace {

// The same in every build: the sanitizers' larger frames then meet the limit
// before the release build's would, so the tests, the fuzz targets and the soak
// find a task that outgrows its stack.
constexpr size_t TASK_STACK_BYTES = 1u << 20;

// A stack allocator that tells the task where its stack is.
struct RecordingStack {
  ctx::protected_fixedsize_stack inner{TASK_STACK_BYTES};
  const void** bottom;
  size_t* size;
  ctx::stack_context allocate() {
    // The returned sp is the high end of the stack, which grows downwards, so the low bound is sp
    // minus the size.
    ctx::stack_context sc = inner.allocate();
    *bottom = static_cast<const char*>(sc.sp) - sc.size;
    *size = sc.size;
#if defined(TALLYPOP_ASAN)
    // A new stack may lie where an ended task's stack was: its frames' poisoning
    // does not belong to the new one.
    ASAN_UNPOISON_MEMORY_REGION(*bottom, sc.size);
#endif
    return sc;
  }
  void deallocate(ctx::stack_context& sc) noexcept {
    inner.deallocate(sc);
  }
};

}  // namespace

Scheduler::Scheduler() {
  // The root stands for the stack the scheduler was built on: it has no body and counts as started
  // from the beginning.
  tasks_.push_back(std::unique_ptr<Task>(new Task("root", nullptr, true)));
  root_ = current_ = tasks_.back().get();
  root_->started_ = true;
}

Scheduler::~Scheduler() {
  destroyAll();
}

void Scheduler::destroyAll() {
  // Destroying a task runs its destructors and the end listener, which may change the list, so the
  // walk starts afresh after each one.
  for (bool again = true; again;) {
    again = false;
    for (auto& task : tasks_) {
      if (task.get() != root_ && !task->finished_ && task.get() != current_) {
        destroy(*task);
        again = true;
        break;
      }
    }
  }
}

Task& Scheduler::create(std::string name, Task::Body body) {
  tasks_.push_back(std::unique_ptr<Task>(new Task(std::move(name), std::move(body), false)));
  Task& task = *tasks_.back();
  task.fiber_ = ctx::fiber(std::allocator_arg,
                           RecordingStack{{TASK_STACK_BYTES}, &task.stackBottom_, &task.stackSize_},
                           [this, &task](ctx::fiber&& caller) {
                             (void)caller;  // the real caller was kept by switchTo
                             run(task);
                             Task& next = *current_;
                             // A null fake stack tells AddressSanitizer that this stack is being
                             // left for good. Returning the next task's fiber resumes it and ends
                             // this one.
                             startSwitch(nullptr, next);
                             return std::move(next.fiber_);
                           });
  return task;
}

void Scheduler::run(Task& task) {
  finishSwitch(nullptr);
  task.started_ = true;
  try {
    if (task.unwinding_) throw TaskUnwind{};
    task.body_();
  } catch (const TaskUnwind&) {
  } catch (const ctx::detail::forced_unwind&) {
    throw;
  } catch (...) {
    escaped_ = std::current_exception();
  }
  task.finished_ = true;
  task.interrupted_ = nullptr;
  for (auto& other : tasks_)
    if (other->interrupted_ == &task) other->interrupted_ = nullptr;
  if (endListener_) {
    try {
      endListener_(task);
    } catch (...) {
      if (!escaped_) escaped_ = std::current_exception();
    }
  }
  if (escaped_) {
    current_ = root_;
  } else if (task.unwinding_) {
    current_ = task.unwinder_;  // back to the task that destroyed this one
  } else {
    current_ = task.endsInto_ && !task.endsInto_->finished_ ? task.endsInto_ : root_;
  }
  switchingFrom_ = &task;
}

void Scheduler::switchTo(Task& target) {
  if (&target == current_) return;
  if (target.finished_) throw MachineFault("switch to the ended task " + target.name_);
  Task& self = *current_;
  current_ = &target;
  switchingFrom_ = &self;
  void* fake = nullptr;
  startSwitch(&fake, target);
  // The function passed here runs on the target's stack once this one is suspended. Only then does
  // the caller's fiber exist to be stored, and switchingFrom_ says whose it is.
  std::move(target.fiber_).resume_with([this](ctx::fiber&& from) {
    switchingFrom_->fiber_ = std::move(from);
    return ctx::fiber{};
  });
  finishSwitch(fake);
  // A task resumed by destroy wakes up here and starts to unwind, so code calling switchTo must
  // expect it to throw.
  if (self.unwinding_) throw TaskUnwind{};
}

void Scheduler::endCurrent(Task& next) {
  if (inRoot()) throw MachineFault("the root context cannot end itself");
  if (&next == current_) throw MachineFault("the task " + next.name_ + " cannot end into itself");
  current_->endsInto_ = &next;
  throw TaskUnwind{};
}

void Scheduler::destroy(Task& task) {
  if (&task == current_) throw MachineFault("a task cannot destroy itself");
  if (task.root_) throw MachineFault("the root context cannot be destroyed");
  if (!task.finished_) {
    // Both fields must be set before the switch: the task reads the first when it wakes and the
    // second to find its way back.
    task.unwinding_ = true;
    task.unwinder_ = current_;
    switchTo(task);  // it unwinds (or, never started, ends at once) and comes back
  }
}

void Scheduler::release(Task& task) {
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    if (it->get() == &task) {
      tasks_.erase(it);
      return;
    }
  }
}

void Scheduler::reap(const Task& task) {
  if (!task.finished_) throw MachineFault("reaping the running task " + task.name_);
  release(const_cast<Task&>(task));
}

std::exception_ptr Scheduler::takeEscaped() {
  std::exception_ptr e = escaped_;
  // Clearing it matters beyond avoiding a second rethrow: while it is set, every ending task is
  // sent to the root.
  escaped_ = nullptr;
  return e;
}

void Scheduler::startSwitch(void** fakeStack, Task& to) {
#if defined(TALLYPOP_FIBER_ANNOTATIONS)
  __sanitizer_start_switch_fiber(fakeStack, to.stackBottom_, to.stackSize_);
#else
  (void)fakeStack;
  (void)to;
#endif
}

void Scheduler::finishSwitch(void* fakeStack) {
#if defined(TALLYPOP_FIBER_ANNOTATIONS)
  const void* bottom = nullptr;
  size_t size = 0;
  __sanitizer_finish_switch_fiber(fakeStack, &bottom, &size);
  // The root's stack was not allocated here, so its bounds are learned from the first switch away
  // from it; later switches back to it need them.
  if (switchingFrom_ && switchingFrom_->root_ && !switchingFrom_->stackBottom_) {
    switchingFrom_->stackBottom_ = bottom;
    switchingFrom_->stackSize_ = size;
  }
#else
  (void)fakeStack;
#endif
}

}  // namespace pc
