#pragma once
// Two tools of the windows' event handlers.

#include <exception>
#include <functional>
#include <initializer_list>

/// Sets a flag for the time of a scope and gives it back its former value, whatever
/// leaves the scope: an updating guard left set by an error would make a window deaf to
/// the user's next change, and nested program writes keep the outer one's guard.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = previous_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool previous_;
};

/// Runs every step, even after one has failed, so that one panel's error does not keep
/// the change from the others; the first error then goes to the caller.
inline void RunAll(std::initializer_list<std::function<void()>> steps) {
  std::exception_ptr first;
  for (const auto& step : steps) {
    try {
      step();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}
