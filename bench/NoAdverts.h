#pragma once
// An advertising layer that does nothing, for the benchmarks that play or draw the game without the
// start scene's plugin: no banner strip over the frame, no advert between the measured frames. Every
// request does nothing and the remote values are their defaults. The game's menu and manager need
// an ad layer to start, so a benchmark installs this one first and keeps it alive longer than the
// engine that uses it.
#include <memory>

#include "game/flow/AdLayer.h"

namespace bench {

class NoAdverts final : public game::AdLayer {
 public:
  void ShowBannerAd() override {}
  void ShowInterstitial() override {}
  void ShowRewarded() override {}
  void PromptRateMenu() override {}
  void ResetInterstitialTime() override {}
  void disableAds(engine::Engine&) override {}
  void showRateDialog() override {}
  bool remoteBoolean(const plugin::RemoteValue<bool>& value) override { return value.fallback; }
  int remoteNumber(const plugin::RemoteValue<int>& value) override { return value.fallback; }
  void subscribe(std::weak_ptr<const void>, Outcomes) override {}
};

}  // namespace bench
