#pragma once
// The one full-screen advert of an engine, whichever SDK serves it: taken when a flow decides to
// show an advert (the mediation interstitial's 1.5 s wait included) and given back when that advert
// closed, failed to show or was dropped. A flow that finds it taken shows nothing, so an app-open
// advert and a mediation or AdMob interstitial or rewarded advert never open together.
//
//   FullScreenAdSlot& slot = AdConstants::of(engine).fullScreenAd;
//   if (!slot.take(FullScreenAd::AppOpen)) return;   // another advert is on its way or showing
//   ...
//   slot.release(FullScreenAd::AppOpen);             // in every close and failure path
//
// Main thread only; it lives in the engine's AdConstants, so each engine has its own.
#include <cstdint>

namespace plugin {

enum class FullScreenAd : std::int32_t {
  None = 0,
  MediationInterstitial = 1,
  MediationRewarded = 2,
  AdmobInterstitial = 3,
  AdmobRewarded = 4,
  AppOpen = 5,
};

class FullScreenAdSlot {
 public:
  // What holds the screen now, or None.
  FullScreenAd holder() const { return holder_; }
  bool isFree() const { return holder_ == FullScreenAd::None; }
  bool isHeldBy(FullScreenAd ad) const { return holder_ == ad; }
  // Takes the screen for `ad` when it is free; false (and nothing changes) when any advert holds it,
  // `ad` itself included: a second show of the same format is refused too.
  bool take(FullScreenAd ad);
  // Hands the screen from `from` to `to` when `from` holds it (a rewarded video asked for while the
  // controller's own interstitial still waits out its delay); false otherwise.
  bool handOver(FullScreenAd from, FullScreenAd to);
  // Gives the screen back when `ad` holds it; harmless otherwise, so every end path may call it.
  void release(FullScreenAd ad);

 private:
  FullScreenAd holder_ = FullScreenAd::None;
};

}  // namespace plugin
