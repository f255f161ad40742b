#pragma once
// Where sandbox callbacks wait until the main thread collects them.
//
// Timing contract: `post(delay, fn)` schedules `fn` for `now() + delay` seconds of real time, where
// `now()` is the time given to the most recent `pump`. `pump(realNow)` runs, in due-time order (ties
// in posting order), every callback due at or before `realNow` that was posted before this pump
// began; callbacks posted while pumping wait for the next pump, so a zero delay means "next frame".
// Nothing runs outside `pump`, so a service never calls back from inside the call that asked.
// Time comes only from the caller, which keeps tests deterministic (no sleeping, no system clock).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace services {

class MainThreadQueue {
 public:
  void post(double delaySeconds, std::function<void()> callback);

  // Runs what is due; returns how many callbacks ran. A time earlier than `now()` is ignored
  // (real time does not go back), so callbacks are never delivered early.
  int pump(double realNow);

  double now() const { return now_; }
  std::size_t pending() const { return items_.size(); }

 private:
  struct Item {
    double due;
    std::uint64_t sequence;
    std::function<void()> callback;
  };

  std::vector<Item> items_;
  std::uint64_t nextSequence_ = 0;
  double now_ = 0.0;
};

}  // namespace services
