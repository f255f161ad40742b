/*
 * Keeps waiting callbacks in an unsorted list and scans it afresh for each one that pump runs.
 */
#include "services/core/MainThreadQueue.h"

#include <algorithm>

namespace services {

void MainThreadQueue::post(double delaySeconds, std::function<void()> callback) {
  // A negative delay counts as zero.
  items_.push_back({now_ + std::max(0.0, delaySeconds), nextSequence_++, std::move(callback)});
}

int MainThreadQueue::pump(double realNow) {
  now_ = std::max(now_, realNow);
  const std::uint64_t postedBeforePump = nextSequence_;
  int ran = 0;
  for (;;) {
    auto due = items_.end();
    for (auto it = items_.begin(); it != items_.end(); ++it) {
      if (it->due > now_ || it->sequence >= postedBeforePump) continue;
      if (due == items_.end() || it->due < due->due || (it->due == due->due && it->sequence < due->sequence)) due = it;
    }
    if (due == items_.end()) return ran;
    // Moved out and erased before it runs: the callback may post, which can reallocate items_ and
    // invalidate due.
    std::function<void()> callback = std::move(due->callback);
    items_.erase(due);
    callback();
    ++ran;
  }
}

}  // namespace services
