#pragma once
// A multicast event: handlers run in subscription order; a handler may unsubscribe itself or others
// while the event is being raised (the raise works on a snapshot taken when it starts).
//
// A subscription made for an owner ends with it: given the owner's life (a token that expires when
// the owner goes, as an engine object's or component's `lifeToken()`), its handler is never called
// once the owner is destroyed, and its entry (with what the handler holds) goes at the next raise or
// subscription, so an owner keeps no list of what to unsubscribe:
//
//   event.subscribe(lifeToken(), [this](const MediationAdInfo&) { InterstitialOnAdReadyEvent(); });
//
// This is the one event type of the system: the ad layer's delegate events (`EventOf`), the code
// listeners of the events bound in scene data and the platform services' events are all of it.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace services {

using SubscriptionId = std::uint64_t;

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  SubscriptionId subscribe(Handler handler) {
    assert(handler && "subscribed an empty handler: it would fail when the event is raised");
    const SubscriptionId id = ++lastId_;
    dropEnded();
    handlers_.push_back({id, std::move(handler), {}, false});
    return id;
  }

  // Subscribed while the owner whose life this is lives (it can still be unsubscribed by its id
  // before). An owner already gone subscribes nothing.
  SubscriptionId subscribe(std::weak_ptr<const void> ownerLife, Handler handler) {
    assert(handler && "subscribed an empty handler: it would fail when the event is raised");
    const SubscriptionId id = ++lastId_;
    dropEnded();
    handlers_.push_back({id, std::move(handler), std::move(ownerLife), true});
    return id;
  }

  void unsubscribe(SubscriptionId id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }

  void clear() { handlers_.clear(); }
  bool empty() const { return size() == 0; }
  std::size_t size() const { return static_cast<std::size_t>(std::count_if(handlers_.begin(), handlers_.end(), live)); }

  // Const for the raisers; dropping the entries whose owner has gone changes no observable state.
  void raise(Args... args) const {
    dropEnded();
    const std::vector<Entry> snapshot = handlers_;
    for (const Entry& e : snapshot) {
      if (isSubscribed(e.id)) e.handler(args...);
    }
  }

 private:
  struct Entry {
    SubscriptionId id;
    Handler handler;
    std::weak_ptr<const void> owner;  // the owner's life, for an owned subscription
    bool owned;
  };

  static bool live(const Entry& e) { return !e.owned || !e.owner.expired(); }
  void dropEnded() const {
    std::erase_if(handlers_, [](const Entry& e) { return !live(e); });
  }

  // Still subscribed, and its owner (if any) still there: checked before each call, as a handler
  // may unsubscribe others or destroy their owners.
  bool isSubscribed(SubscriptionId id) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id && live(e); });
  }

  mutable std::vector<Entry> handlers_;
  SubscriptionId lastId_ = 0;
};

namespace detail {
template <class Delegate>
struct EventOfDelegate;
template <class... Args>
struct EventOfDelegate<std::function<void(Args...)>> {
  using type = Event<Args...>;
};
}  // namespace detail

// An event named by its delegate type, as the ad layer declares its callbacks:
//
//   using rewardedVideoWatched = std::function<void()>;
//   services::EventOf<rewardedVideoWatched> gaveRewardMethod;
//
// Subscribing twice calls twice; each subscription has its own id, so removing one removes one.
template <class Delegate>
using EventOf = typename detail::EventOfDelegate<Delegate>::type;

}  // namespace services
