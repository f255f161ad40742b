#pragma once
// The game's one door to the advertising layer and the remote data table: the requests it makes
// (banner, interstitial, rewarded, rating prompt, remove ads), the remote positions it reads, and the
// rewarded outcomes it listens to. By default every call goes to the plugin's live ad controller and
// analysis manager; a test installs its own recorder instead.
//
// Main thread only. Outcome handlers run when the ad layer raises its events (on the main thread).
#include <functional>
#include <memory>

#include "plugin/constants/RemoteEntries.h"

namespace engine {
class Engine;
}

namespace game {

class AdLayer {
 public:
  // The handlers the reward router subscribes, in the order it subscribes them.
  struct Outcomes {
    std::function<void()> gaveReward;
    std::function<void()> noRewardedVideo;
    std::function<void()> cancelRewardedAd;
    std::function<void()> reviewDialog;
    std::function<void()> bannerLoadingSuccessful;
    std::function<void()> bannerLoadingFailed;
    std::function<void()> nativeBannerLoadingFailed;
  };
  virtual ~AdLayer() = default;

  virtual void ShowBannerAd() = 0;      // BANNER
  virtual void ShowInterstitial() = 0;  // ShowAd(INTERSTITIAL)
  virtual void ShowRewarded() = 0;      // ShowAd(REWARDED)
  virtual void PromptRateMenu() = 0;    // PromptRateMenu(false)
  virtual void ResetInterstitialTime() = 0;
  virtual void disableAds(engine::Engine& engine) = 0;  // the remove-ads flag
  virtual void showRateDialog() = 0;                    // the rating component's own request
  // A declared value of the remote data table (plugin::remote::Banner, ...); a switch is read as a
  // switch and a number as a number.
  virtual bool remoteBoolean(const plugin::RemoteValue<bool>& value) = 0;
  virtual int remoteNumber(const plugin::RemoteValue<int>& value) = 0;

  // The outcomes run for as long as `ownerLife` lives (services::Event's owned subscriptions): once
  // it has expired no handler runs again, and nothing is left to unsubscribe.
  virtual void subscribe(std::weak_ptr<const void> ownerLife, Outcomes outcomes) = 0;

  // The layer installed in this engine (a test's), else the plugin's of this engine.
  static AdLayer& of(engine::Engine& engine);
  // Null puts the plugin's back.
  static void install(engine::Engine& engine, AdLayer* layer);
  // A layer that reaches an advert: a test's, or the plugin's once its controller is live.
  static bool ready(engine::Engine& engine);
};

}  // namespace game
