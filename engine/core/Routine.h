#pragma once
// Timed routines as C++20 coroutines.
//
//   engine::Routine Blink() {
//     co_await engine::WaitSeconds{1.5f};      // scaled game time; never resumes at time scale 0
//     co_await engine::WaitRealSeconds{1.0f};  // real time, whatever the time scale
//     co_await engine::NextFrame{};            // the next frame's routine phase
//     co_await engine::EndOfFrame{};           // this frame, after rendering
//     co_await engine::NextPhysicsStep{};      // right after the next physics step
//   }
//   RoutineHandle h = startRoutine(Blink());   // from a component
//
// Starting a routine runs it at once up to its first wait. A wait of zero seconds resumes in the next
// frame, never in the frame it began. A routine ends with its object's deactivation or destruction.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

enum class WaitKind : std::uint8_t { None, Frame, Seconds, RealSeconds, EndOfFrame, PhysicsStep, Until, Routine };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double amount = 0.0;          // seconds to wait (turned into a due time by the scheduler)
  std::function<bool()> until;  // for Until
  std::uint32_t routine = 0;    // for Routine
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    std::exception_ptr error;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

namespace detail {
// Awaiters are trivially destructible on purpose: g++ 12 can destroy a non-trivial temporary of a
// co_await expression twice. A condition travels as a raw pointer and the promise takes it over.
struct WaitAwaiter {
  WaitKind kind;
  double amount;
  std::uint32_t routine;
  std::function<bool()>* until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    WaitState& w = h.promise().wait;
    w.kind = kind;
    w.amount = amount;
    w.routine = routine;
    if (until) {
      w.until = std::move(*until);
      delete until;
    } else {
      w.until = nullptr;
    }
  }
  void await_resume() const noexcept {}
};
static_assert(std::is_trivially_destructible_v<WaitAwaiter>);
}  // namespace detail

struct RoutineHandle {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
};

struct WaitSeconds {
  float seconds;
  detail::WaitAwaiter operator co_await() const { return {WaitKind::Seconds, seconds, 0, nullptr}; }
};
struct WaitRealSeconds {
  float seconds;
  detail::WaitAwaiter operator co_await() const { return {WaitKind::RealSeconds, seconds, 0, nullptr}; }
};
struct NextFrame {
  detail::WaitAwaiter operator co_await() const { return {WaitKind::Frame, 0, 0, nullptr}; }
};
struct EndOfFrame {
  detail::WaitAwaiter operator co_await() const { return {WaitKind::EndOfFrame, 0, 0, nullptr}; }
};
struct NextPhysicsStep {
  detail::WaitAwaiter operator co_await() const { return {WaitKind::PhysicsStep, 0, 0, nullptr}; }
};
// Checked once per frame in the routine phase. The condition is handed to the routine when awaited
// (one made and never awaited is leaked). When the condition captures anything with a destructor
// (a shared_ptr, a string), name the wait before awaiting it:
//   engine::WaitUntil done{[op] { return op->isDone(); }};
//   co_await done;
// g++ 12 destroys the capturing temporary of `co_await WaitUntil{[op] {...}}` twice when the routine
// is stopped while it waits.
struct WaitUntil {
  template <class F>
  explicit WaitUntil(F&& f) : condition(new std::function<bool()>(std::forward<F>(f))) {}
  std::function<bool()>* condition;
  detail::WaitAwaiter operator co_await() const { return {WaitKind::Until, 0, 0, condition}; }
};
// Waits until another routine has ended.
struct WaitRoutine {
  RoutineHandle routine;
  detail::WaitAwaiter operator co_await() const { return {WaitKind::Routine, 0, routine.id, nullptr}; }
};

}  // namespace engine
