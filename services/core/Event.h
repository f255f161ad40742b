#pragma once
// A multicast event: handlers run in subscription order; a handler may unsubscribe itself or others
// while the event is being raised (the raise works on a snapshot taken when it starts).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace services {

using SubscriptionId = std::uint64_t;

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  SubscriptionId subscribe(Handler handler) {
    const SubscriptionId id = ++lastId_;
    handlers_.push_back({id, std::move(handler)});
    return id;
  }

  void unsubscribe(SubscriptionId id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }

  void clear() { handlers_.clear(); }
  bool empty() const { return handlers_.empty(); }
  std::size_t size() const { return handlers_.size(); }

  void raise(Args... args) const {
    const std::vector<Entry> snapshot = handlers_;
    for (const Entry& e : snapshot) {
      if (isSubscribed(e.id)) e.handler(args...);
    }
  }

 private:
  struct Entry {
    SubscriptionId id;
    Handler handler;
  };

  bool isSubscribed(SubscriptionId id) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; });
  }

  std::vector<Entry> handlers_;
  SubscriptionId lastId_ = 0;
};

}  // namespace services
