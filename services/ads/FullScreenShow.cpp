/*
 * Opens the overlay one latency after the call and turns its hooks into posted callbacks. The
 * callbacks are held by a shared pointer, so they outlive this call for as long as a hook or
 * posted delivery needs them.
 */
#include "services/ads/FullScreenShow.h"

#include <memory>

namespace services {

void showFullScreen(SandboxContext& context, Presentation::OverlayDef def, const AdOutcome& outcome,
                    double latencySeconds, bool rewardedFormat, FullScreenCallbacks callbacks) {
  auto cb = std::make_shared<FullScreenCallbacks>(std::move(callbacks));
  auto deliver = [&context, cb, latencySeconds](std::function<void()> FullScreenCallbacks::*which) {
    // Aliveness is tested on delivery, not on posting, because the advert may be destroyed in
    // between. An unset alive counts as alive.
    context.queue.post(latencySeconds, [cb, which] {
      if ((!cb->alive || cb->alive()) && (*cb).*which) ((*cb).*which)();
    });
  };
  const RewardTiming timing = rewardedFormat ? outcome.reward : RewardTiming::Never;

  context.queue.post(latencySeconds, [&context, def = std::move(def), cb, deliver, timing]() mutable {
    if (cb->alive && !cb->alive()) return;
    Presentation::OverlayHooks hooks;
    hooks.countdownEnded = [deliver, timing] {
      if (timing == RewardTiming::BeforeClose) deliver(&FullScreenCallbacks::rewarded);
    };
    hooks.clicked = [deliver] { deliver(&FullScreenCallbacks::clicked); };
    hooks.closed = [deliver, timing](bool countdownFinished) {
      // Posted before the reward with the same latency, so that the close comes first.
      deliver(&FullScreenCallbacks::closed);
      if (timing == RewardTiming::AfterClose && countdownFinished) deliver(&FullScreenCallbacks::rewarded);
    };
    const OverlayId id = context.presentation.openOverlay(std::move(def), std::move(hooks), context.now());
    if (cb->overlayShown) cb->overlayShown(id);
    if (cb->opened) cb->opened();
  });
}

}  // namespace services
