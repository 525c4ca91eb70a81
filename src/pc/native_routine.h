#pragma once
// A native routine: any callable taking the registers, owned on the heap so that it
// stays in place while it runs (it may install or release routines meanwhile).
// Calling it is one indirect call through a plain function pointer, with no
// type-erasure layer in between; the machine's hottest path calls it on every
// interrupt.

#include <concepts>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "pc/regs.h"

namespace pc {

class NativeRoutine {
 public:
  using Call = void (*)(void* object, Regs& regs);

  NativeRoutine() = default;
  NativeRoutine(std::nullptr_t) {}  // NOLINT: no routine, as from a null function
  template <typename F>
  requires(!std::same_as<std::remove_cvref_t<F>, NativeRoutine> &&
           std::invocable<std::remove_cvref_t<F>&, Regs&>)
      NativeRoutine(F&& routine)  // NOLINT: any callable converts, as to a std::function
      : object_(new std::remove_cvref_t<F>(std::forward<F>(routine)),
                [](void* object) { delete static_cast<std::remove_cvref_t<F>*>(object); }),
        call_([](void* object, Regs& regs) {
          (*static_cast<std::remove_cvref_t<F>*>(object))(regs);
        }) {}

  explicit operator bool() const { return call_ != nullptr; }
  void operator()(Regs& regs) const { call_(object_.get(), regs); }

  // The routine's parts, for a caller that keeps them apart from the owner.
  Call call() const { return call_; }
  void* object() const { return object_.get(); }

 private:
  std::unique_ptr<void, void (*)(void*)> object_{nullptr, [](void*) {}};
  Call call_ = nullptr;
};

}  // namespace pc
