#pragma once
// App-open adverts: one advert loaded at a time from three ad-unit tiers (a failed load falls
// through to the next tier at once; after tier 3 it rests until the next request), kept for less than
// four hours, and shown when every gate allows:
//
//   "AppOpencheck_" set (the player passed the interstitial threshold), remote entry 2 on, ads not
//   removed, not returning from a full-screen advert (AdConstants::resumeFromAds), not already
//   showing one, no full-screen advert of either SDK on its way or showing
//   (AdConstants::fullScreenAd), AdConstants::canShowAOA.
//
//   VantleAdmobOpenAds::AppOpenAdManager::Instance(engine).ShowAdIfAvailable();
//
// A plain object, not a component: one per engine, made on first use and gone with the engine. SDK
// completions and advert events arrive in the services' pump.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/admob/AdmobAds.h"
#include "services/core/Event.h"

namespace engine {
class Engine;
}

namespace plugin::VantleAdmobOpenAds {

class AppOpenAdManager : public std::enable_shared_from_this<AppOpenAdManager> {
 public:
  using DateTime = std::chrono::system_clock::time_point;

  // What one engine holds: the single instance and the launch permission.
  struct Shared {
    std::shared_ptr<AppOpenAdManager> instance;
    // Permits the show when the first advert of a launch has loaded.
    bool ConfigOpenApp = true;
  };
  static Shared& shared(engine::Engine& engine);

  // The single instance, made (tier 1) on first use.
  static AppOpenAdManager& Instance(engine::Engine& engine);
  // The instance if one exists, without making one.
  static AppOpenAdManager* peek(engine::Engine& engine) { return shared(engine).instance.get(); }

  explicit AppOpenAdManager(engine::Engine& engine) : engine_(&engine) {}

  std::shared_ptr<services::AppOpenAd> ad;
  DateTime loadTime{};
  bool isShowingAd = false;
  std::int32_t tierIndex = 1;

  // An advert is loaded and it loaded less than 4 hours ago (UTC).
  bool IsAdAvailable() const;
  void LoadAd() { LoadAOA(); }
  // Loads an advert of the current tier; does nothing while a load is under way.
  void LoadAOA();
  void ShowAdIfAvailable();

  void HandleAdDidDismissFullScreenContent();
  void HandleAdFailedToPresentFullScreenContent(const services::AdError& error);
  void HandleAdDidPresentFullScreenContent();
  void HandleAdDidRecordImpression() {}
  void HandlePaidEvent(const services::AdValue& value);

 private:
  DateTime now() const;
  std::string adUnitIdOf(std::int32_t tier) const;
  void attachHandlers();
  void detachHandlers();
  // Drops the advert without destroying it inside its own event (the SDK may still be raising it).
  void dropAd();

  engine::Engine* engine_;
  bool isLoading_ = false;
  // The life of the handlers attached to the advert (services::Event's owned subscriptions).
  std::shared_ptr<char> handlersLife_;
  std::shared_ptr<services::AppOpenAd> retired_;
  std::shared_ptr<char> retiredHandlersLife_;
};

}  // namespace plugin::VantleAdmobOpenAds
