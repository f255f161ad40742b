#pragma once
// What a sandbox answers next: queued outcomes are used one per request, in order; once the queue
// is empty every request gets the default.

#include <deque>
#include <utility>

namespace services {

template <typename Outcome>
class OutcomeQueue {
 public:
  OutcomeQueue() = default;
  explicit OutcomeQueue(Outcome fallback) : default_(std::move(fallback)) {}

  void setDefault(Outcome outcome) { default_ = std::move(outcome); }
  const Outcome& defaultOutcome() const { return default_; }

  void push(Outcome outcome) { next_.push_back(std::move(outcome)); }
  // Before every queued one: the very next request takes it (a tester's "next load fails").
  void pushFront(Outcome outcome) { next_.push_front(std::move(outcome)); }
  std::size_t queued() const { return next_.size(); }

  Outcome take() {
    if (next_.empty()) return default_;
    Outcome outcome = std::move(next_.front());
    next_.pop_front();
    return outcome;
  }

 private:
  Outcome default_{};
  std::deque<Outcome> next_;
};

}  // namespace services
