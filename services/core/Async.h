#pragma once
// The handle of an asynchronous service call (dependency check, remote fetch, review flow, ...).
//
// A routine may poll `isDone()` once per frame; a handler attached with `continueWithOnMainThread`
// runs on the main thread inside a pump: in the pump that ends the operation, or in the next pump
// when the operation had already ended when the handler was attached. Never inside the call.

#include <cassert>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/core/MainThreadQueue.h"

namespace services {

enum class AsyncState { Pending, Completed, Cancelled, Faulted };

const char* toString(AsyncState state);

// The result type of operations that yield nothing but their end.
struct Done {};

template <typename T>
class Async {
 public:
  using Continuation = std::function<void(const Async<T>&)>;

  explicit Async(MainThreadQueue& queue) : queue_(&queue) {}

  AsyncState state() const { return state_; }
  bool isDone() const { return state_ != AsyncState::Pending; }
  bool isCompleted() const { return state_ == AsyncState::Completed; }
  bool isCancelled() const { return state_ == AsyncState::Cancelled; }
  bool isFaulted() const { return state_ == AsyncState::Faulted; }

  const T& result() const {
    assert(result_ && "Async::result() read before the operation completed; check isCompleted() first");
    return *result_;
  }
  // The fault's message; empty unless faulted.
  const std::string& error() const { return error_; }

  void continueWithOnMainThread(Continuation continuation) {
    if (!isDone()) {
      continuations_.push_back(std::move(continuation));
      return;
    }
    queue_->post(0.0, [self = shared(), continuation = std::move(continuation)] { continuation(*self); });
  }

  // Service side: end the operation (from inside a pump); attached handlers run now, in order.
  void complete(T value) {
    result_ = std::move(value);
    finish(AsyncState::Completed);
  }
  void fault(std::string message) {
    error_ = std::move(message);
    finish(AsyncState::Faulted);
  }
  void cancel() { finish(AsyncState::Cancelled); }

  // Needed so a late continuation can keep the handle alive until it runs.
  void bindSelf(const std::shared_ptr<Async<T>>& self) { self_ = self; }

 private:
  std::shared_ptr<Async<T>> shared() const { return self_.lock(); }

  void finish(AsyncState state) {
    if (isDone()) return;
    state_ = state;
    std::vector<Continuation> continuations = std::move(continuations_);
    continuations_.clear();
    for (Continuation& c : continuations) c(*this);
  }

  MainThreadQueue* queue_;
  std::weak_ptr<Async<T>> self_;
  AsyncState state_ = AsyncState::Pending;
  std::optional<T> result_;
  std::string error_;
  std::vector<Continuation> continuations_;
};

template <typename T>
using AsyncPtr = std::shared_ptr<Async<T>>;

template <typename T>
AsyncPtr<T> makeAsync(MainThreadQueue& queue) {
  auto operation = std::make_shared<Async<T>>(queue);
  operation->bindSelf(operation);
  return operation;
}

}  // namespace services
