#pragma once
// The life of one shown full-screen sandbox advert, shared by every SDK's interstitial, rewarded and
// app-open formats: the overlay appears one latency after the show call, counts down, and closes
// by the user or by itself; each step reaches the SDK's callbacks one latency later, from the pump.
//
// Reward rule: a rewarded advert pays out only when its countdown has ended; `BeforeClose` pays when
// the countdown ends, `AfterClose` pays after the close callback. Closing early pays nothing.

#include <functional>

#include "services/ads/AdOutcome.h"
#include "services/core/Presentation.h"
#include "services/core/SandboxContext.h"

namespace services {

struct FullScreenCallbacks {
  std::function<void()> opened;
  std::function<void()> clicked;
  std::function<void()> rewarded;  // only for rewarded formats
  std::function<void()> closed;
  // Told at once when the overlay appears, so the SDK can take it down if the advert is destroyed.
  std::function<void(OverlayId)> overlayShown;
  // Checked before each delivery: false once the advert object was destroyed.
  std::function<bool()> alive;
};

// Returns nothing: the outcome of the show arrives through `callbacks`.
void showFullScreen(SandboxContext& context, Presentation::OverlayDef def, const AdOutcome& outcome,
                    double latencySeconds, bool rewardedFormat, FullScreenCallbacks callbacks);

}  // namespace services
