#include "game/flow/AdLayer.h"

#include <array>
#include <map>
#include <memory>

#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "plugin/ads/AdController.h"
#include "plugin/ads/InappReviewManager.h"
#include "plugin/analytics/VantleAnalysisManager.h"
#include "plugin/constants/AdConstants.h"
#include "plugin/platform/PluginRoles.h"

namespace game {

namespace {

using plugin::AdController;

// The plugin's live controller and remote table. The components that use the layer declare it as
// their role, which is filled only while the controller is live (and the controller's own roles
// hold its remote table): a request that finds either gone is the missing role's error and a stop.
class PluginAdLayer final : public AdLayer {
 public:
  explicit PluginAdLayer(engine::Engine& engine) : engine_(engine) {}

  void ShowBannerAd() override { controller().ShowBannerAd(AdController::BannerAdTypes::BANNER); }
  void ShowInterstitial() override { controller().ShowAd(AdController::AdType::INTERSTITIAL); }
  void ShowRewarded() override { controller().ShowAd(AdController::AdType::REWARDED); }
  void PromptRateMenu() override { controller().PromptRateMenu(false); }
  void ResetInterstitialTime() override { controller().ResetInterstitialTime(); }
  void disableAds(engine::Engine& engine) override { plugin::AdConstants::disableAds(engine); }
  void showRateDialog() override {
    if (plugin::InappReviewManager* review = controller().iapInstance.get()) review->showRateMenu();
  }
  bool remoteBoolean(const plugin::RemoteValue<bool>& value) override { return table().value(value); }
  int remoteNumber(const plugin::RemoteValue<int>& value) override { return table().value(value); }

  Subscription subscribe(Outcomes o) override {
    AdController::Shared& events = AdController::shared(engine_);
    std::array<services::SubscriptionId, 7> ids{
        events.gaveRewardMethod.subscribe(std::move(o.gaveReward)),
        events.noRewardedVideoMethod.subscribe(std::move(o.noRewardedVideo)),
        events.cancelRewardedAdMethod.subscribe(std::move(o.cancelRewardedAd)),
        events.reviewDialogMethod.subscribe(std::move(o.reviewDialog)),
        events.bannerLoadingSuccessfulMethod.subscribe(std::move(o.bannerLoadingSuccessful)),
        events.bannerLoadingFailedMethod.subscribe(std::move(o.bannerLoadingFailed)),
        events.nativeBannerLoadingFailedMethod.subscribe(std::move(o.nativeBannerLoadingFailed)),
    };
    subscriptions_[++last_] = ids;
    return last_;
  }
  void unsubscribe(Subscription subscription) override {
    auto found = subscriptions_.find(subscription);
    if (found == subscriptions_.end()) return;
    const auto& ids = found->second;
    AdController::Shared& events = AdController::shared(engine_);
    events.gaveRewardMethod.unsubscribe(ids[0]);
    events.noRewardedVideoMethod.unsubscribe(ids[1]);
    events.cancelRewardedAdMethod.unsubscribe(ids[2]);
    events.reviewDialogMethod.unsubscribe(ids[3]);
    events.bannerLoadingSuccessfulMethod.unsubscribe(ids[4]);
    events.bannerLoadingFailedMethod.unsubscribe(ids[5]);
    events.nativeBannerLoadingFailedMethod.unsubscribe(ids[6]);
    subscriptions_.erase(found);
  }

 private:
  AdController& controller() { return plugin::roles::kAdController.of(engine_, "the ad layer"); }
  plugin::RemoteDataList& table() { return plugin::roles::kRemoteTable.of(engine_, "the ad layer"); }
  engine::Engine& engine_;
  std::map<Subscription, std::array<services::SubscriptionId, 7>> subscriptions_;
  Subscription last_ = 0;
};

// One engine's layers: the plugin's, made on first use, and the one a test installed.
struct EngineAdLayers {
  std::unique_ptr<PluginAdLayer> plugin;
  AdLayer* installed = nullptr;
};

}  // namespace

AdLayer& AdLayer::of(engine::Engine& engine) {
  EngineAdLayers& layers = engine::stateOf<EngineAdLayers>(engine);
  if (layers.installed) return *layers.installed;
  if (!layers.plugin) layers.plugin = std::make_unique<PluginAdLayer>(engine);
  return *layers.plugin;
}

bool AdLayer::ready(engine::Engine& engine) {
  return engine::stateOf<EngineAdLayers>(engine).installed || plugin::roles::kAdController.filled(engine);
}

void AdLayer::install(engine::Engine& engine, AdLayer* layer) {
  engine::stateOf<EngineAdLayers>(engine).installed = layer;
}

}  // namespace game
