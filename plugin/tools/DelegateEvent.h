#pragma once
// A multicast event named by its delegate type, as the ad layer declares its callbacks (one set
// per engine, in each class's `Shared`):
//
//   using rewardedVideoWatched = std::function<void()>;
//   DelegateEvent<rewardedVideoWatched> gaveRewardMethod;
//   services::SubscriptionId id = AdController::shared(engine()).gaveRewardMethod.subscribe(handler);
//   AdController::shared(engine()).gaveRewardMethod.unsubscribe(id);
//
// Subscribing twice calls twice; each subscription has its own id, so removing one removes one.
// Raising an event with no subscribers does nothing.
#include <functional>

#include "services/core/Event.h"

namespace plugin {

namespace detail {
template <class Delegate>
struct EventOfDelegate;
template <class... Args>
struct EventOfDelegate<std::function<void(Args...)>> {
  using type = services::Event<Args...>;
};
}  // namespace detail

template <class Delegate>
using DelegateEvent = typename detail::EventOfDelegate<Delegate>::type;

}  // namespace plugin
